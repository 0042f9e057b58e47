#pragma once
// PlayerPrefsX: arrays kept as one text value of the store.
//
// Format: standard Base64 (with "=" padding) of a byte string: one type byte (ArrayType), then
// each element as 4 bytes, least significant first, whatever the processor. [3, 7] is
// 01 03 00 00 00 07 00 00 00, stored as "AQMAAAAHAAAA"; an empty array is "AQ==". Only integer
// arrays are used.
#include <cstdint>
#include <string>
#include <vector>

class PlayerPrefsX
{
public:
    PlayerPrefsX() = delete;

    enum class ArrayType : uint8_t
    {
        Float = 0,
        Int32 = 1,
        Bool = 2,
        String = 3,
        Vector2 = 4,
        Vector3 = 5,
        Quaternion = 6,
        Color = 7,
    };

    // Stores the array under key without flushing. True when the store took it.
    static bool SetIntArray(const std::string& key, const std::vector<int>& values);
    // The array under key; empty when absent, and also (with an error logged) when the text is
    // not a stored integer array.
    static std::vector<int> GetIntArray(const std::string& key);
};
