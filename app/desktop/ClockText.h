#pragma once

#include <ctime>
#include <string>

/// The game clock as scripts and the command line write it.

/// Reads "2027-02-28T23:59:30" (or a date alone, "2027-02-28", for its midnight) as the moment
/// a fixed clock shows as that date and time. False with `error` for another form or a date or
/// time that does not exist (2027-02-29, month 13, 24:00:00).
bool parseClockMoment(const std::string& text, double& epochSeconds, std::string& error);

/// True when `text` is a date alone ("2027-02-28"), without a time of day.
bool isClockDate(const std::string& text);

/// Reads a signed duration of whole days, hours, minutes and seconds in that order, each at most
/// once: "+1d", "+5h", "+90s", "+1d2h", "-30m". False with `error` otherwise.
bool parseClockDuration(const std::string& text, double& seconds, std::string& error);

/// "2027-02-28T23:59:30": a calendar moment the way parseClockMoment reads it.
std::string formatClockMoment(const std::tm& moment);
