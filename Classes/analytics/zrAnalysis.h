#pragma once

#include "base/Ref.h"

#include <map>
#include <string>

/// The analytics reporter: at every launch one game-start event is queued (zrDataVector) and
/// every pending event is posted to the analytics server in one JSON document; the queue is
/// emptied only when the server answers the text "0".
///
/// The server address and the 8-character pass phrase agreed with the server are settings,
/// never built in: the environment variables VANTOR_ANALYTICS_URL and
/// VANTOR_ANALYTICS_PASSPHRASE, else "analytics_url=" and "analytics_passphrase=" in
/// settings.ini of the writable folder. With no address, or no valid pass phrase, events queue
/// and nothing is sent. The request runs on the engine's HTTP worker; its answer is handled on
/// the main thread. Logged documents show the device ID and IMSI masked.
class zrAnalysis : public engine::Ref {
public:
    static constexpr const char* kUrlVariable = "VANTOR_ANALYTICS_URL";
    static constexpr const char* kPassphraseVariable = "VANTOR_ANALYTICS_PASSPHRASE";
    static constexpr const char* kUrlSetting = "analytics_url";
    static constexpr const char* kPassphraseSetting = "analytics_passphrase";
    static constexpr std::size_t kPassphraseLength = 8;

    static zrAnalysis* sharedzrAnalysis();

    /// Applies the settings and the device facts (read from the host, each logged).
    void zrConfig();
    /// Records the game-start event with the current time and uploads the pending events.
    void gameLanched();
    void game_start_push(long long time);
    void uploadRequest();
    /// `succeeded`: the transfer worked; `body`: the server's answer.
    void uploadRequest_Finished(bool succeeded, const std::string& body);
    void uploadSucc();

    /// The upload document as uploadRequest sends it, at the time `now`; with `forLog` the
    /// device ID and IMSI are masked (in "post_id" too).
    std::string buildDocument(long long now, bool forLog) const;

    // Text functions: pass-throughs while the encoding switch is off.
    std::string zrToEncode(const std::string& text) const;
    std::string zrMD5Encode(const std::string& text) const;
    void savedataToLocal(const std::string& key, const std::string& text) const;
    std::string loadDataFromLocal(const std::string& key) const;

    void setZrSeverURL(const std::string& url) { _url = url; }
    const std::string& getZrSeverURL() const { return _url; }
    void setZrFlag(bool flag) { _encode = flag; }
    bool getZrFlag() const { return _encode; }
    void setZrLogFlag(bool flag) { _logFlag = flag; }
    bool getZrLogFlag() const { return _logFlag; }
    void setZrPassWordMd5(const std::string& passphrase) { _passphrase = passphrase; }
    /// Whether an upload can be made: an address and a pass phrase of kPassphraseLength.
    bool canSend() const;
    /// Uploads sent and not yet answered.
    int requestsInFlight() const { return _inFlight; }

    /// A device fact by its setting name ("device_id", "imsi", ...); empty when unknown.
    std::string fact(const std::string& name) const;
    void setFact(const std::string& name, const std::string& value);

private:
    zrAnalysis() = default;

    std::string _url;
    std::string _passphrase;
    bool _encode = false;
    bool _logFlag = false;
    int _inFlight = 0;
    std::map<std::string, std::string> _facts;
};
