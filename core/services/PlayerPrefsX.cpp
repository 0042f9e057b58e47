/*
 * Saves an integer array as one preference string and reads it back. Writing packs a type byte and
 * the elements into bytes and encodes them as Base64; reading reverses this and checks text,
 * length and type before it builds any value. Text that fails a check is logged and yields an
 * empty array.
 */
#include "core/services/PlayerPrefsX.h"

#include <optional>

#include "engine/core/Debug.h"
#include "engine/store/Prefs.h"

namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string EncodeBase64(const std::vector<uint8_t>& bytes)
{
    std::string out;
    // Each started group of three bytes takes four characters: 9 bytes need 12, and a single byte
    // needs 4.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        // Three bytes are lined up in 24 bits and cut into four 6-bit indexes; missing bytes count
        // as zero. The lone byte 01 gives 0x010000, indexes 0 and 16, so "AQ" and two "=".
        uint32_t chunk = static_cast<uint32_t>(bytes[i]) << 16;
        size_t n = bytes.size() - i;
        if (n > 1)
            chunk |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (n > 2)
            chunk |= bytes[i + 2];
        out += kAlphabet[(chunk >> 18) & 63];
        out += kAlphabet[(chunk >> 12) & 63];
        out += n > 1 ? kAlphabet[(chunk >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[chunk & 63] : '=';
    }
    return out;
}

int Sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    // "=" also ends here, so padding anywhere but at the end of the text makes the decoding fail.
    return -1;
}

// Strict standard Base64; blanks and line breaks between characters are skipped.
std::optional<std::vector<uint8_t>> DecodeBase64(const std::string& text)
{
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            s += c;
    if (s.size() % 4 != 0)
        return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(s.size() / 4 * 3);
    for (size_t i = 0; i < s.size(); i += 4)
    {
        bool last = i + 4 == s.size();
        int pad = 0;
        // Only the last group may be padded, by one or two characters; "=" in third place followed
        // by another character is rejected by Sextet.
        if (last && s[i + 3] == '=')
            pad = s[i + 2] == '=' ? 2 : 1;
        uint32_t chunk = 0;
        for (int k = 0; k < 4; ++k)
        {
            // Padded places add zero bits. "AQ==" gives 0, 16, 0, 0, so chunk is 0x010000 and,
            // with pad 2, only its top byte 01 is kept.
            int v = k >= 4 - pad ? 0 : Sextet(s[i + k]);
            if (v < 0)
                return std::nullopt;
            chunk = chunk << 6 | static_cast<uint32_t>(v);
        }
        out.push_back(static_cast<uint8_t>(chunk >> 16));
        if (pad < 2)
            out.push_back(static_cast<uint8_t>(chunk >> 8));
        if (pad < 1)
            out.push_back(static_cast<uint8_t>(chunk));
    }
    return out;
}
} // namespace

bool PlayerPrefsX::SetIntArray(const std::string& key, const std::vector<int>& values)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(1 + 4 * values.size());
    bytes.push_back(static_cast<uint8_t>(ArrayType::Int32));
    for (int v : values)
    {
        // Going through unsigned keeps the bit pattern of negative numbers: -1 is written as four
        // FF bytes.
        uint32_t u = static_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(u >> shift));
    }
    engine::Prefs::SetString(key, EncodeBase64(bytes));
    return true;
}

std::vector<int> PlayerPrefsX::GetIntArray(const std::string& key)
{
    if (!engine::Prefs::HasKey(key))
        return {};
    auto bytes = DecodeBase64(engine::Prefs::GetString(key));
    // A valid value holds one type byte plus a multiple of 4. The empty test must come before the
    // subtraction, as size() - 1 would wrap around at 0.
    if (!bytes || bytes->empty() || (bytes->size() - 1) % 4 != 0)
    {
        engine::Debug::LogError("Corrupt preference file for " + key);
        return {};
    }
    if ((*bytes)[0] != static_cast<uint8_t>(ArrayType::Int32))
    {
        engine::Debug::LogError(key + " is not a Int32 array");
        return {};
    }
    std::vector<int> values((bytes->size() - 1) / 4);
    for (size_t i = 0; i < values.size(); ++i)
    {
        uint32_t u = 0;
        for (int b = 0; b < 4; ++b)
            u |= static_cast<uint32_t>((*bytes)[1 + 4 * i + b]) << (8 * b);
        values[i] = static_cast<int>(u);
    }
    return values;
}
