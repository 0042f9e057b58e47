#pragma once
// Tank totals: what a tank type brings at one merge level plus what its five installed parts add,
// and the texts the garage screens show for them. The home info panel, the new-tank celebration,
// the tank garage and the part upgrade all read these, so every screen shows the same numbers.
//
//     if (auto totals = TankTotals::For(GameData::CurrTank(), level))
//         label->SetText(TankStatTexts::From(*totals).defend);
#include <array>
#include <optional>
#include <string>

struct TankBasicVO;
struct EquipVO;

// The five parts in summing order.
inline constexpr int kTankPartCount = 5;
const std::array<const char*, kTankPartCount>& TankPartNames();

// Current rows of a tank's five parts (TankPartNames order); none where no row is installed.
using TankPartRows = std::array<const EquipVO*, kTankPartCount>;
TankPartRows CurrentTankPartRows(int tankId);

struct TankTotals
{
    float life = 0;
    float attack = 0;
    float defend = 0;
    float crit = 0;      // base + parts, a fraction
    float partsCrit = 0; // the parts' share alone: the crit text adds it separately
    float baseCrit = 0;
    float fireRate = 0;  // seconds between shots; parts take attack_speed off it
    float randOffset = 0; // bullet spread; parts with a negative accuracy narrow it
    float range = 0;
    float moveSpeed = 0;

    // Totals of tank at merge level tankLv with those part rows (null rows add nothing). A level
    // outside the tank's per-level arrays reads the nearest level there is, with a warning; a row
    // without any levels reads 0.
    static TankTotals Of(const TankBasicVO& tank, int tankLv, const TankPartRows& parts);
    // The same from the tables and the saved part levels; none when the tank has no row.
    static std::optional<TankTotals> For(int tankId, int tankLv);

    // Fill fractions of the attack and life bars: value / display maximum, kept within 0 to 1.
    float AttackFill() const;
    float LifeFill() const;
};

// Display texts of the totals. Floats show their general form (seven significant digits, no
// trailing zeros); group and decimal separators are the invariant "," and ".".
struct TankStatTexts
{
    std::string attack;
    std::string life;
    std::string defend;
    std::string crit;        // percent, "%" appended
    std::string attackSpeed; // (1 - fire rate) as a whole percent, grouped, no "%"; not clamped
    std::string accuracy;    // (1 - spread) kept within 0 to 100 percent, "%" appended
    std::string range;
    std::string moveSpeed;

    static TankStatTexts From(const TankTotals& totals);
};

// A float in its general form ("12.5", "3000", "0.3").
std::string GeneralNumberText(float value);
// A float in a numeric format ("N0", "N1": rounded, with group separators).
std::string NumberText(float value, const char* format);
