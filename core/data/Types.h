#pragma once
// Enumerations shared across the game. Values are part of the save format and of the tables
// (stored and read as integers), so they never change.
#include <string>

// Side and role of a battle unit.
enum class ActorType : int
{
    Hero = 0,
    HeroFollower = 1,
    Emeny = 2, // spelled so in the tables and layouts
    Neutral = 3,
    MapObj = 100,
};

// Kind of a battle level. The saved keys use the Chinese member names the tables hold (see
// LevelTypeName), the code uses these.
enum class LevelType : int
{
    Normal = 0,    // 普通
    AirDrop = 1,   // 空投
    Supply = 2,    // 补给
    Turntable = 3, // 转盘
};

// The member name as the save keys spell it: "普通", "空投", "补给", "转盘"; a value outside the
// enumeration gives its decimal text.
std::string LevelTypeName(LevelType type);

// Kind of a gun (the tables' Chinese member names in the comments).
enum class GunType : int
{
    Rifle = 0,          // 长枪
    Shotgun = 1,        // 散弹枪
    StraightRocket = 2, // 直线火箭弹发射器
    HomingMissile = 3,  // 跟踪导弹发射器
    Mortar = 4,         // 迫击炮
    Laser = 5,          // 激光炮
    Mine = 6,           // 地雷
    SuicideCar = 7,     // 自爆车
    MachineGun = 8,     // 机枪
    MainGun = 100,      // 主枪
};

// Kind of a daily task.
enum class TaskType : int
{
    None = 0,
    WatchVideo = 1,
    Kill = 2,
    MergeTimes = 3,
    UpgrdeTankPart = 4, // spelled so
    LevelGetDiamond = 5,
    PassLevel = 6,
    SpendCoin = 7,
    PassLevelOnce = 8,
    VideoTimes = 9,
    UpgradeDrone = 10,
    ExchangeCoin = 11,
};

// How a tank or drone is unlocked.
enum class DroneUnlockType : int
{
    FREE = 1,
    LOGIN = 2,
    DIAMOND = 3,
    COIN = 4,
    VIDEO = 5,
};

// State of a merge board cell.
enum class MergeCellType : int
{
    NONE = 0,
    LOCKED = 1,
    BOX_NORMAL = 2,
    BOX_SPECIAL = 3,
    TANK = 4,
    BOX_OPENBOX = 5, // the red box
};

// Base of a heal.
enum class RecoverLifeType : int
{
    CurrLife = 0,
    InitLife = 1,
    MaxLife = 2,
};
