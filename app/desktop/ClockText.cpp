/*
 * Turns typed text into clock values and back: a moment becomes epoch seconds through
 * engine::Clock, a signed duration becomes a number of seconds, and a calendar time becomes text
 * again. Both parsers return false with a message that quotes the text they were given. Nothing is
 * kept between calls.
 */
#include "ClockText.h"

#include "core/Clock.h"

#include <cctype>
#include <cstdio>

namespace {

// Longer moves than a century are typing mistakes, and would leave the calendar's years.
constexpr double kMaxDurationSeconds = 100.0 * 366 * 86400;
constexpr const char* kMomentForm = "of the form 2027-02-28T23:59:30 or 2027-02-28";

/// Reads exactly `count` digits of `text` at `pos`.
bool digits(const std::string& text, std::size_t pos, std::size_t count, int& value) {
    if (pos + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

// Goes by length alone, so the answer has a meaning only for text that parseClockMoment accepts:
// 10 characters for a date, 19 with a time.
bool isClockDate(const std::string& text) {
    return text.size() == 10;
}

bool parseClockMoment(const std::string& text, double& epochSeconds, std::string& error) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length is tested first, which keeps the fixed indexes below inside the text. For a date
    // alone the time fields stay 0, which is midnight.
    bool form = (text.size() == 10 || text.size() == 19) && digits(text, 0, 4, year) &&
                text[4] == '-' && digits(text, 5, 2, month) && text[7] == '-' &&
                digits(text, 8, 2, day);
    if (form && text.size() == 19) {
        form = text[10] == 'T' && digits(text, 11, 2, hour) && text[13] == ':' &&
               digits(text, 14, 2, minute) && text[16] == ':' && digits(text, 17, 2, second);
    }
    if (!form) {
        error = "a date and time is " + std::string(kMomentForm) + ", not '" + text + "'";
        return false;
    }
    if (!engine::Clock::calendarMoment(year, month, day, hour, minute, second, epochSeconds)) {
        error = "'" + text + "' is not a date and time that exists (years 1970 to 9999)";
        return false;
    }
    return true;
}

bool parseClockDuration(const std::string& text, double& seconds, std::string& error) {
    static const char units[] = {'d', 'h', 'm', 's'};
    static const double unitSeconds[] = {86400, 3600, 60, 1};
    // Set up front so that every early return below carries it; success clears it again. `seconds`
    // is written only on success.
    error = "a duration is + or - and whole days, hours, minutes and seconds (e.g. +1d2h, -90s), "
            "not '" +
            text + "'";
    if (text.size() < 3 || (text[0] != '+' && text[0] != '-')) {
        return false;
    }
    double total = 0;
    std::size_t pos = 1;
    std::size_t nextUnit = 0; // units come in order, each at most once
    while (pos < text.size()) {
        double number = 0;
        std::size_t start = pos;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            number = number * 10 + (text[pos] - '0');
            // Tested after each digit, so a long run of digits ends early. The bound is on the
            // bare number, whatever its unit: +40000d passes here, but its 3456000000 seconds
            // exceed the limit of 3162240000 in the test of the total.
            if (number > kMaxDurationSeconds) {
                return false;
            }
            ++pos;
        }
        if (pos == start || pos >= text.size()) {
            return false;
        }
        // The search starts after the last unit used, so a repeated or earlier unit is not found:
        // in "+2h1d" the h moves nextUnit to 2, and d at index 0 is out of reach.
        std::size_t unit = nextUnit;
        while (unit < 4 && units[unit] != text[pos]) {
            ++unit;
        }
        if (unit == 4) {
            return false;
        }
        total += number * unitSeconds[unit];
        nextUnit = unit + 1;
        ++pos;
    }
    if (total > kMaxDurationSeconds) {
        return false;
    }
    seconds = text[0] == '-' ? -total : total;
    error.clear();
    return true;
}

std::string formatClockMoment(const std::tm& moment) {
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", moment.tm_year + 1900,
                  moment.tm_mon + 1, moment.tm_mday, moment.tm_hour, moment.tm_min, moment.tm_sec);
    return text;
}
