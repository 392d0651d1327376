/*
 * Gathers device facts and settings, records a launch and posts the pending events as one JSON
 * document. zrConfig has to come before gameLanched, because it fills the facts, the address and
 * the pass phrase that the upload reads. gameLanched then pushes into zrDataVector and calls
 * uploadRequest, which gets its body from buildDocument; the answer comes back through
 * uploadRequest_Finished to uploadSucc. The encoding switch is shared state: it governs the
 * document's text and also the local store through which zrDataVector loads and saves.
 */
#include "analytics/zrAnalysis.h"

#include "analytics/zrDataVector.h"
#include "host/Settings.h"
#include "host/zrAnalysisForAndroid.h"
#include "storage/Base64.h"
#include "storage/KeloIO.h"
#include "storage/Md5.h"
#include "storage/simpleEncode.h"

#include "base/Log.h"
#include "core/Clock.h"
#include "core/UserDefault.h"
#include "network/HttpClient.h"

#include <json/writer.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace engine;

namespace {

constexpr const char* kAnswerTag = "answer";
constexpr int kConnectSeconds = 3;

/// Members written in the order given: the server reads the document as the game writes it.
class OrderedObject {
public:
    // The value goes into the output as it stands, so it must already be valid JSON, such as the
    // text() of a nested object; plain text goes through addText. A repeated name is not merged,
    // it is written twice.
    void add(const std::string& name, const std::string& jsonValue) {
        _members.emplace_back(name, jsonValue);
    }
    void addText(const std::string& name, const std::string& text) {
        add(name, Json::valueToQuotedString(text.c_str()));
    }
    // Members "a" with "1" in quotes and "b" with an empty object give {"a":"1","b":{}}; no
    // members give {}. A Json::Value would sort the names instead of keeping their order.
    std::string text() const {
        std::string out = "{";
        for (std::size_t i = 0; i < _members.size(); ++i) {
            out += (i ? "," : "") + Json::valueToQuotedString(_members[i].first.c_str()) + ":" +
                   _members[i].second;
        }
        return out + "}";
    }

private:
    std::vector<std::pair<std::string, std::string>> _members;
};

std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

// Rounds down, so 1700000000.9 becomes 1700000000 and the times in the document carry no fraction.
long long nowSeconds() {
    return static_cast<long long>(std::floor(Clock::now()));
}

/// Settings name, host method: the device facts, in the order they are applied.
const std::pair<const char*, const char*> kHostFacts[] = {
    {"device_id", "getDeviceID"},
    {"os_version", "getAndroidVersion"},
    {"phone_model", "getPhoneModel"},
    {"operators", "getOperator"},
    {"access", "getAccess"},
    {"country", "getCountry"},
    {"time_zone", "getTimeZone"},
    {"language", "getLanguage"},
    {"imsi", "getIMSI"},
    {"device_id_type", "getDeviceIDType"},
    {"appname", "getPackageName"},
    {"version", "getVersion"},
    {"resolution", "getScreenResolution"},
    {"channel_id", "getChannelID"},
    {"channel_type", "getChannelType"},
};

/// The info members after "MD5", in the order the server reads them.
const char* const kInfoFacts[] = {"os_type",     "os_version",   "device_id",      "phone_model",
                                  "operators",   "channel_type", "channel_id",     "version",
                                  "sdk_version", "imsi",         "device_id_type", "access",
                                  "idfv",        "idfa",         "country",        "language",
                                  "resolution",  "isdebug",      "time_zone"};

} // namespace

// The constructor does not touch zrDataVector, so that class can call back here while it loads its
// own arrays without the two singletons creating each other in a loop.
zrAnalysis* zrAnalysis::sharedzrAnalysis() {
    // Lives for the whole process, like every game singleton.
    static zrAnalysis* instance = new zrAnalysis();
    return instance;
}

void zrAnalysis::zrConfig() {
    // A launch reads the pending events anew, and no upload of an earlier run is still on its
    // way: the client went with that run's director (tests launch several times in one
    // process).
    zrDataVector::destroyInstance();
    _inFlight = 0;
    setZrSeverURL(settings::fromEnvironmentOrFile(kUrlVariable, kUrlSetting));
    setZrFlag(false);
    setZrPassWordMd5(settings::fromEnvironmentOrFile(kPassphraseVariable, kPassphraseSetting));
    // setFact overwrites, so a second run replaces the earlier values of these names; the log flag
    // is not reset here.
    for (const auto& [name, method] : kHostFacts) {
        setFact(name, zrAnalysisForAndroid::getJavaString(method));
    }
    setFact("isdebug", "NO");
    setFact("idfv", "zzzz");
    setFact("idfa", "");
    setFact("sdk_version", "3");
    setFact("os_type", "android");
    // One reason is logged at most: with both settings wrong, the message names the address.
    if (_url.empty()) {
        log("analytics: no server address (%s or %s= in %s); launches are kept, not sent",
            kUrlVariable, kUrlSetting, settings::kFileName);
    } else if (_passphrase.size() != kPassphraseLength) {
        log("analytics: the pass phrase (%s or %s=) must be %zu characters; launches are kept, "
            "not sent",
            kPassphraseVariable, kPassphraseSetting, kPassphraseLength);
    }
}

// Worked out anew at each call, so an address or pass phrase set after zrConfig counts at once.
// The length must match exactly: 7 or 9 characters block sending as an empty text does.
bool zrAnalysis::canSend() const {
    return !_url.empty() && _passphrase.size() == kPassphraseLength;
}

// Uses find because operator[] would insert the missing name and cannot be called in a const
// method. An unknown fact still appears in the document, with an empty value.
std::string zrAnalysis::fact(const std::string& name) const {
    const auto found = _facts.find(name);
    return found != _facts.end() ? found->second : std::string();
}

void zrAnalysis::setFact(const std::string& name, const std::string& value) {
    _facts[name] = value;
}

// The event is pushed and stored before the upload is built, so this launch is part of the
// document and is kept even when nothing can be sent.
void zrAnalysis::gameLanched() {
    game_start_push(nowSeconds());
    uploadRequest();
}

void zrAnalysis::game_start_push(long long time) {
    zrDataVector::sharedzrDataVector()->push_vector_game_start(std::to_string(time));
}

std::string zrAnalysis::zrToEncode(const std::string& text) const {
    return _encode ? Base64Encode(simple_encode(text)) : text;
}

// Used for member names. With the switch on, the result is a digest and cannot be turned back into
// the name, unlike zrToEncode, which hashes nothing; with it off, the name stays readable.
std::string zrAnalysis::zrMD5Encode(const std::string& text) const {
    return _encode ? Base64Encode(md5Hex(simple_encode(text))) : text;
}

// The switch picks both the store and the form of the key, so loadDataFromLocal must run under the
// same setting as the save to look in the same place.
void zrAnalysis::savedataToLocal(const std::string& key, const std::string& text) const {
    if (_encode) {
        KeloIO::saveDataByKeyValue(md5Hex(key), simple_encode(text));
    } else {
        UserDefault::getInstance()->setStringForKey(key, text);
    }
}

std::string zrAnalysis::loadDataFromLocal(const std::string& key) const {
    if (_encode) {
        return simple_decode(KeloIO::loadDataByKey(md5Hex(key)));
    }
    return UserDefault::getInstance()->getStringForKey(key);
}

// The time is a parameter so that the sent document and the logged one can carry the same second.
std::string zrAnalysis::buildDocument(long long now, bool forLog) const {
    const std::string time = std::to_string(now);
    const std::string deviceId = fact("device_id");
    auto shown = [forLog](const std::string& value) {
        return forLog ? zrAnalysisForAndroid::masked(value) : value;
    };
    OrderedObject info;
    auto text = [&](const char* name, const std::string& value) {
        info.addText(zrMD5Encode(name), zrToEncode(value));
    };
    // Device ID "abc" at 1700000000 gives "abc_1700000000".
    text("post_id", shown(deviceId) + "_" + time);
    text("post_device_time", time);
    text("appname", fact("appname"));
    // The digest is made with md5Hex directly, so it stays a digest while the encoding switch is
    // off. For device ID "abc" and appname "x.y" at 1700000000 its input is
    // "abc_1700000000******x.y******" followed by the pass phrase. Changing a separator or the
    // order changes the value.
    info.addText(zrMD5Encode("MD5"), md5Hex(deviceId + "_" + time + "******" + fact("appname") +
                                            "******" + _passphrase));
    for (const char* name : kInfoFacts) {
        const std::string value = fact(name);
        const bool identifier = std::string(name) == "device_id" || std::string(name) == "imsi";
        text(name, identifier ? shown(value) : value);
    }

    OrderedObject data;
    zrDataVector* pending = zrDataVector::sharedzrDataVector();
    // Kinds without events are left out; when all are empty, POST_DATA is {}. The arrays are added
    // without further encoding because push_vector_game_start has already encoded the names and
    // values inside them.
    for (int i = 0; i < zrDataVector::kKindCount; ++i) {
        if (!pending->events(i).empty()) {
            data.add(zrMD5Encode(zrDataVector::kKinds[i]), compact(pending->events(i)));
        }
    }

    OrderedObject document;
    // Uses add and not addText: the nested objects are already JSON, and quoting them would turn
    // them into strings.
    document.add(zrMD5Encode("POST_INFO"), info.text());
    document.add(zrMD5Encode("POST_DATA"), data.text());
    return document.text();
}

void zrAnalysis::uploadRequest() {
    const long long now = nowSeconds();
    // Built before the canSend check, so the log can show the document even when it will not be
    // sent.
    const std::string body = buildDocument(now, false);
    if (_logFlag) {
        logDebug("jsonData:%s", buildDocument(now, true).c_str());
    }
    if (!canSend()) {
        return; // said once by zrConfig; the events wait in the queue
    }
    network::HttpRequest request;
    request.url = _url;
    request.method = "POST";
    request.headers = {"Content-Type: application/json; charset=utf-8"};
    request.body = body;
    request.tag = kAnswerTag;
    request.connectTimeoutSeconds = kConnectSeconds;
    // Counted before the request is handed over, so that the callback's decrement has its matching
    // increment.
    ++_inFlight;
    network::HttpClient::getInstance()->send(request, [](const network::HttpResponse& answer) {
        zrAnalysis* analysis = sharedzrAnalysis();
        --analysis->_inFlight;
        const bool ok = answer.succeeded && answer.status >= 200 && answer.status < 300;
        if (!ok) {
            // The temporary string made from the status lives until the end of the whole log
            // statement, so its c_str() stays valid there.
            log("err close. (%s)", answer.error.empty()
                                       ? ("HTTP " + std::to_string(answer.status)).c_str()
                                       : answer.error.c_str());
        }
        // An answer with another tag is passed on as an empty body, which is not "0" and so leaves
        // the queue as it is.
        analysis->uploadRequest_Finished(ok, answer.tag == kAnswerTag ? answer.body : "");
    });
}

void zrAnalysis::uploadRequest_Finished(bool succeeded, const std::string& body) {
    if (!succeeded) {
        return; // kept for the next launch
    }
    logDebug("info: %s", body.c_str());
    if (_logFlag) {
        logDebug("the str is %s", body.c_str());
    }
    // The comparison is exact: a 200 answer with an empty body, or with "0" and a line break,
    // keeps the events.
    if (body == "0") {
        uploadSucc();
    }
}

void zrAnalysis::uploadSucc() {
    zrDataVector::sharedzrDataVector()->clearAll();
}
