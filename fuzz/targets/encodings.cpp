// Base64, the byte scrambler, the masked integer cells, MD5 and the analytics store that chains
// them through the user defaults: any text decodes without harm, and every encoding gives its
// input back.
#include "FuzzTarget.h"

#include "base/AutoreleasePool.h"
#include "core/FileUtils.h"
#include "core/UserDefault.h"
#include "storage/Base64.h"
#include "storage/EncryptValueInt.h"
#include "storage/KeloIO.h"
#include "storage/Md5.h"
#include "storage/simpleEncode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void setUp() {
    fuzzing::useBuiltAssets();
    engine::FileUtils::getInstance()->setWritablePath(fuzzing::scratchFolder());
}

void mustHold(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "encodings: %s\n", what);
        std::abort();
    }
}

bool isBase64(const std::string& text) {
    const std::size_t end =
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    const std::size_t fill = end == std::string::npos ? 0 : text.size() - end;
    return text.size() % 4 == 0 && fill <= 2 &&
           text.find_first_not_of('=', text.size() - fill) == std::string::npos;
}

} // namespace

VANTOR_FUZZ_TARGET(encodings, setUp)(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzzing::text(data, size);

    // Whatever a damaged store holds decodes to something, at most three bytes per four.
    const std::string decoded = Base64Decode(bytes);
    mustHold(decoded.size() <= bytes.size() / 4 * 3 + 2, "Base64 decoding grew the text");
    keloParseData(bytes);

    const std::string encoded = Base64Encode(data, size);
    mustHold(isBase64(encoded), "Base64 gave a character outside its alphabet");
    mustHold(encoded == keloSaveData(data, size), "the save helper encodes differently");
    mustHold(Base64Decode(encoded) == bytes, "Base64 did not give the bytes back");

    const std::string scrambled = simple_encode(bytes);
    mustHold(scrambled.size() == bytes.size(), "scrambling changed the length");
    mustHold(simple_decode(scrambled) == bytes, "unscrambling did not give the bytes back");

    const std::string digest = md5Hex(bytes);
    mustHold(digest.size() == 32 &&
                 digest.find_first_not_of("0123456789abcdef") == std::string::npos,
             "the digest is not 32 hex digits");

    // Masked cells: every value the bytes spell comes back whatever mask was drawn.
    EncryptValueInt* cell = EncryptValueInt::create();
    mustHold(cell->getValue() == 0, "a new cell is not 0");
    for (std::size_t at = 0; at + sizeof(int) <= size; at += sizeof(int)) {
        int value = 0;
        std::memcpy(&value, data + at, sizeof value);
        cell->setValue(value);
        mustHold(cell->getValue() == value, "a masked cell lost its value");
    }
    engine::AutoreleasePool::getInstance().clear();

    // The analytics store: scrambled, Base64, in the user defaults under the key's digest, the
    // file written and read again. Its texts are JSON, never holding the byte that scrambles
    // to zero, where loading stops.
    if (bytes.find(static_cast<char>(simpleEncode::kScrambleByte)) == std::string::npos) {
        engine::FileUtils::getInstance()->setWritablePath(fuzzing::scratchFolder());
        engine::UserDefault::destroyInstance();
        const std::string key = md5Hex("upload queue");
        KeloIO::saveDataByKeyValue(key, simple_encode(bytes));
        engine::UserDefault::destroyInstance();
        mustHold(simple_decode(KeloIO::loadDataByKey(key)) == bytes,
                 "the analytics store did not give the text back");
        engine::UserDefault::destroyInstance();
        std::remove((fuzzing::scratchFolder() + engine::UserDefault::fileName()).c_str());
    }
}
