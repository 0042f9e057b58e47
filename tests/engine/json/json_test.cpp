/*
 * Checks the mapping between C++ records and JSON text. A record lists its members once in a
 * Fields template, and the same list serves writing, reading and other visitors; types without one
 * can join through a JsonTraits specialization. Reading is tolerant inside the document, where a
 * bad member keeps its value and is reported with its path, but malformed text or a wrong
 * outermost kind fails and leaves the target alone. LoadRows adds the loading of whole tables on
 * top of this.
 */
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using engine::FromJson;
using engine::FromJsonValue;
using engine::LoadRows;
using engine::OrderedJson;
using engine::ToJson;
using engine::ToJsonValue;

namespace
{
// The values have gaps, so a mapping that used the position of an enumerator instead of its number
// would show up: Video is third but is written as 5.
enum class Unlock
{
    Free = 1,
    Login = 2,
    Video = 5,
};

// The one-byte underlying type gives the range check something to refuse, since 256 does not fit.
enum class Level : std::uint8_t
{
    Normal = 0,
    Supply = 2,
};

struct Cell
{
    int x = 0;
    // A default other than zero makes a missing y visible: {"x":1} reads as {1, -1}.
    int y = -1;

    bool operator==(const Cell&) const = default;
    // Hands each member to the visitor by reference with its JSON name. The order of the calls is
    // the order of the keys in the output, so moving a line changes the text.
    template <class A> void Fields(A& a)
    {
        a("x", x);
        a("y", y);
    }
};

// One field of every kind the mapping handles, each with a construction default that is not zero.
struct Board
{
    int id = 7;
    std::string name = "board";
    std::int64_t coin = 20;
    std::uint64_t stamp = 3;
    std::int8_t tiny = -2;
    std::uint16_t mid = 9;
    float speed = 1.5f;
    double ratio = 0.25;
    bool locked = true;
    Unlock unlock = Unlock::Free;
    Level type = Level::Supply;
    // Differs from Cell's own {0, -1}, so a partial read shows that the value set here survives
    // and not the one from Cell.
    Cell origin{4, 5};
    std::vector<Cell> cells{{1, 1}};
    std::vector<std::vector<int>> grid;
    std::vector<float> attack{2.5f};
    // An unset optional is left out of the output altogether, and is not written as null.
    std::optional<int> bonus;
    std::optional<Cell> target;

    bool operator==(const Board&) const = default;
    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("name", name);
        a("coin", coin);
        a("stamp", stamp);
        a("tiny", tiny);
        a("mid", mid);
        a("speed", speed);
        a("ratio", ratio);
        a("locked", locked);
        a("unlock", unlock);
        a("type", type);
        a("origin", origin);
        a("cells", cells);
        a("grid", grid);
        a("attack", attack);
        a("bonus", bonus);
        a("target", target);
    }
};

// Strings and plain numbers must not pass for records, or the mapping would look for a Fields
// member in them. This is settled at compile time.
static_assert(engine::HasFields<Board>);
static_assert(!engine::HasFields<int>);
static_assert(!engine::HasFields<std::string>);

struct SmallRow
{
    int id = 1;
    std::string name = "a";
    std::vector<Cell> cells{{1, 0}};
    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("name", name);
        a("cells", cells);
    }
};

struct OneFloat
{
    float f = 0;
    template <class A> void Fields(A& a) { a("f", f); }
};

struct OneString
{
    // The bytes 0xff and 0xfe cannot occur in valid UTF-8.
    std::string s = "ok\xff\xfe";
    template <class A> void Fields(A& a) { a("s", s); }
};

// Holds one signed and one unsigned 64-bit value, so both ends of each range can be tried without
// the rest of Board.
struct Wallet
{
    std::int64_t coin = 20;
    std::uint64_t big = 0;
    template <class A> void Fields(A& a)
    {
        a("coin", coin);
        a("big", big);
    }
};

struct Chapter
{
    std::string id;
    std::vector<Board> boards;
    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("boards", boards);
    }
};

// Sets every member to something other than its default, so a member lost in a round trip shows in
// the comparison. A new member of Board needs a line here for the same reason.
Board FilledBoard()
{
    Board b;
    b.id = -42;
    b.name = "坦克 \"one\"\n";
    // This is 9007199254740993, the first positive integer a double cannot hold; a detour through
    // double would give 9007199254740992.
    b.coin = (std::int64_t{1} << 53) + 1;
    b.stamp = std::numeric_limits<std::uint64_t>::max();
    b.tiny = -128;
    b.mid = 65535;
    b.speed = 0.1f;
    b.ratio = 1.0 / 3.0;
    b.locked = false;
    b.unlock = Unlock::Video;
    b.type = Level::Normal;
    b.origin = {-3, 8};
    b.cells = {{1, 2}, {3, 4}, {5, 6}};
    b.grid = {{1, 2, 3}, {}, {4}};
    b.attack = {0.5f, 100.25f, 1e-20f};
    // Zero but set, which must stay distinct from unset.
    b.bonus = 0;
    b.target = Cell{9, 9};
    return b;
}

TEST(JsonWrite, IsCompactInDeclarationOrder)
{
    EXPECT_EQ(ToJson(SmallRow{}), R"({"id":1,"name":"a","cells":[{"x":1,"y":0}]})");
}

TEST(JsonWrite, EnumsAreIntegersAndUnsetOptionalsAreLeftOut)
{
    Board b;
    OrderedJson v = ToJsonValue(b);
    EXPECT_TRUE(v["unlock"].is_number_integer());
    EXPECT_EQ(v["unlock"].get<int>(), 1);
    EXPECT_EQ(v["type"].get<int>(), 2);
    EXPECT_FALSE(v.contains("bonus"));
    EXPECT_FALSE(v.contains("target"));

    b.bonus = 0;
    v = ToJsonValue(b);
    ASSERT_TRUE(v.contains("bonus"));
    EXPECT_EQ(v["bonus"].get<int>(), 0);
}

TEST(JsonWrite, KeysFollowDeclarationOrder)
{
    // The filled board is needed here, because a default one would leave out "bonus" and "target".
    OrderedJson v = ToJsonValue(FilledBoard());
    std::vector<std::string> keys;
    for (const auto& item : v.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "coin", "stamp", "tiny", "mid", "speed", "ratio",
                                              "locked", "unlock", "type", "origin", "cells", "grid", "attack",
                                              "bonus", "target"}));
}

TEST(JsonWrite, FloatsInShortestRoundTripForm)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // The float 0.1f must appear as 0.1 and not with the extra digits it gets when widened to
    // double. NaN and infinity have no JSON form and become null.
    const Case cases[] = {
        {0.1f, R"({"f":0.1})"},
        {1.5f, R"({"f":1.5})"},
        {-2.0f, R"({"f":-2.0})"},
        {100.25f, R"({"f":100.25})"},
        {std::numeric_limits<float>::quiet_NaN(), R"({"f":null})"},
        {std::numeric_limits<float>::infinity(), R"({"f":null})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToJson(OneFloat{c.value}), c.text) << c.value;

    // Bit-exact back, including the extremes.
    const float tricky[] = {std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            1.0f / 3.0f,
                            16777217.0f,
                            -0.0f};
    // The literal 16777217 is 2^24 + 1 and is already rounded to 16777216 as a float; what counts
    // is that the stored value comes back.
    for (float value : tricky)
    {
        // Starts from a value that is not in the list, so a member that was never read would be
        // noticed.
        OneFloat back{123};
        ASSERT_TRUE(FromJson(ToJson(OneFloat{value}), back)) << value;
        // Compares bits because -0.0 == 0.0 holds, and a lost sign would pass an ordinary
        // comparison.
        EXPECT_EQ(std::memcmp(&back.f, &value, sizeof(float)), 0) << ToJson(OneFloat{value});
    }
}

TEST(JsonWrite, InvalidUtf8IsReplacedNotThrown)
{
    std::string text = ToJson(OneString{});
    // Each bad byte turns into its own U+FFFD, which is EF BF BD in UTF-8, so two bytes give two
    // replacements.
    EXPECT_EQ(text, "{\"s\":\"ok\xEF\xBF\xBD\xEF\xBF\xBD\"}");
}

TEST(JsonRoundTrip, KeepsEveryFieldAndTheText)
{
    const Board original = FilledBoard();
    const std::string text = ToJson(original);
    Board back;
    // Starts out filled to show that a successful read clears the error text instead of leaving
    // the old one.
    std::string error = "stale";
    ASSERT_TRUE(FromJson(text, back, &error)) << error;
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(back, original);
    EXPECT_EQ(ToJson(back), text);
}

TEST(JsonRoundTrip, ThroughOrderedJsonValues)
{
    const Board original = FilledBoard();
    OrderedJson value = ToJsonValue(original);
    Board back;
    ASSERT_TRUE(FromJsonValue(value, back));
    EXPECT_EQ(back, original);
}

TEST(JsonRead, MissingMembersKeepConstructionDefaults)
{
    Board b;
    ASSERT_TRUE(FromJson("{}", b));
    EXPECT_EQ(b, Board{});

    Board partial;
    ASSERT_TRUE(FromJson(R"({"name":"x","origin":{"y":1}})", partial));
    Board expected;
    expected.name = "x";
    expected.origin = {4, 1}; // the nested record keeps its own defaults too
    EXPECT_EQ(partial, expected);
}

TEST(JsonRead, UnknownMembersAndNullsAreIgnored)
{
    Board b;
    std::string error;
    // Names are case-sensitive, so "Id" is an unknown member and id stays 3. A null leaves name at
    // its default and adds nothing to the error text.
    ASSERT_TRUE(
        FromJson(R"({"nope":[1,{"a":2}],"id":3,"name":null,"Id":9,"bonus":null,"zz":"x"})", b, &error));
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(b.id, 3);
    EXPECT_EQ(b.name, "board");
    EXPECT_FALSE(b.bonus.has_value());
}

TEST(JsonRead, MembersInAnyOrder)
{
    Board b;
    // The integer 2 is accepted for the float member speed.
    ASSERT_TRUE(FromJson(R"({"target":{"y":2,"x":1},"speed":2,"id":5,"coin":-1,"name":"n"})", b));
    EXPECT_EQ(b.id, 5);
    EXPECT_EQ(b.name, "n");
    EXPECT_EQ(b.coin, -1);
    EXPECT_EQ(b.speed, 2.0f);
    EXPECT_EQ(b.target, (Cell{1, 2}));
    // Writing goes back to declaration order.
    EXPECT_EQ(ToJson(b).rfind(R"({"id":5,"name":"n","coin":-1,)", 0), 0u);
}

TEST(JsonRead, SixtyFourBitIntegersAreExact)
{
    struct Case
    {
        const char* text;
        std::int64_t coin;
        std::uint64_t big;
    };
    // The first row is 2^53 + 1 and the next two are the ends of the signed range. The last is
    // 2^64 - 59, which a double would round up to 2^64. Rows without "coin" expect Wallet's
    // default of 20.
    const Case cases[] = {
        {R"({"coin":9007199254740993})", 9007199254740993LL, 0},
        {R"({"coin":9223372036854775807})", std::numeric_limits<std::int64_t>::max(), 0},
        {R"({"coin":-9223372036854775808})", std::numeric_limits<std::int64_t>::min(), 0},
        {R"({"big":18446744073709551615})", 20, std::numeric_limits<std::uint64_t>::max()},
        {R"({"big":18446744073709551557})", 20, 18446744073709551557ULL},
    };
    for (const Case& c : cases)
    {
        Wallet w;
        ASSERT_TRUE(FromJson(c.text, w)) << c.text;
        EXPECT_EQ(w.coin, c.coin) << c.text;
        EXPECT_EQ(w.big, c.big) << c.text;
        // The text is complete before the read begins, so writing from and reading into the same
        // object is fine.
        EXPECT_EQ(FromJson(ToJson(w), w), true);
        EXPECT_EQ(w.coin, c.coin) << c.text;
        EXPECT_EQ(w.big, c.big) << c.text;
    }
    Wallet w;
    // 2^60 is 1152921504606846976, so the last digits must come out as 983.
    w.coin = (std::int64_t{1} << 60) + 7;
    EXPECT_EQ(ToJson(w), R"({"coin":1152921504606846983,"big":0})");
}

TEST(JsonRead, EnumsFromIntegers)
{
    Board b;
    ASSERT_TRUE(FromJson(R"({"unlock":5,"type":0})", b));
    EXPECT_EQ(b.unlock, Unlock::Video);
    EXPECT_EQ(b.type, Level::Normal);

    // Names are not accepted, and an integer outside the underlying type does not fit.
    Board named;
    std::string error;
    // The read succeeds although both members are wrong, and one error text carries both reports.
    // Cutting 256 down to a byte would give 0, which is Level::Normal, so keeping Supply shows
    // that the range is checked first.
    ASSERT_TRUE(FromJson(R"({"unlock":"Video","type":256})", named, &error));
    EXPECT_EQ(named.unlock, Unlock::Free);
    EXPECT_EQ(named.type, Level::Supply);
    EXPECT_NE(error.find("unlock: expected an integer, got string"), std::string::npos) << error;
    EXPECT_NE(error.find("type: number out of range"), std::string::npos) << error;
}

TEST(JsonRead, NestedArraysOfRecords)
{
    Chapter c;
    // The second row is an empty object, and the first leaves out most members, so defaults must
    // be filled in for each element separately.
    const char* text =
        R"({"id":"Desert","boards":[{"id":1,"cells":[{"x":1},{"x":2,"y":3}],"grid":[[1],[2,3]]},{}]})";
    ASSERT_TRUE(FromJson(text, c));
    ASSERT_EQ(c.boards.size(), 2u);
    EXPECT_EQ(c.boards[0].id, 1);
    EXPECT_EQ(c.boards[0].cells, (std::vector<Cell>{{1, -1}, {2, 3}}));
    EXPECT_EQ(c.boards[0].grid, (std::vector<std::vector<int>>{{1}, {2, 3}}));
    EXPECT_EQ(c.boards[0].name, "board");
    EXPECT_EQ(c.boards[1], Board{}); // an empty row is all defaults, its vectors included

    // A present array replaces the default contents; an empty one empties it.
    Board b;
    ASSERT_TRUE(FromJson(R"({"cells":[]})", b));
    EXPECT_TRUE(b.cells.empty());
}

TEST(JsonRead, OptionalFields)
{
    Board b;
    // The target was unset, so a new Cell is built from its own defaults before x is read, which
    // gives {3, -1}.
    ASSERT_TRUE(FromJson(R"({"bonus":12,"target":{"x":3}})", b));
    EXPECT_EQ(b.bonus, 12);
    EXPECT_EQ(b.target, (Cell{3, -1}));

    // Null clears an optional, unlike an ordinary member, where it keeps the value.
    ASSERT_TRUE(FromJson(R"({"bonus":null})", b));
    EXPECT_FALSE(b.bonus.has_value());
    EXPECT_TRUE(b.target.has_value()); // absent: left as it was

    std::string error;
    ASSERT_TRUE(FromJson(R"({"target":5})", b, &error));
    EXPECT_EQ(b.target, (Cell{3, -1}));
    EXPECT_NE(error.find("target: expected an object, got number"), std::string::npos) << error;
}

// A member of the wrong kind keeps its value, is not a failure, and is reported with its path.
TEST(JsonRead, MismatchedMembersKeepTheirValueAndAreReported)
{
    struct Case
    {
        const char* text;
        const char* report;
    };
    // The numbers lie just outside their types: 4294967296 is 2^32, 128 is one above the int8
    // maximum, 9223372036854775808 is 2^63, and 1e39 exceeds the largest float. Paths join members
    // with dots and elements with indices, so "cells[1].y" is the y of the second cell.
    const Case cases[] = {
        {R"({"id":"5"})", "id: expected an integer, got string"},
        {R"({"id":1.5})", "id: expected an integer, got 1.5"},
        {R"({"id":4294967296})", "id: number out of range for an integer (4294967296)"},
        {R"({"tiny":128})", "tiny: number out of range"},
        {R"({"mid":-1})", "mid: number out of range"},
        {R"({"coin":9223372036854775808})", "coin: number out of range"},
        {R"({"stamp":1e30})", "stamp: number out of range"},
        {R"({"name":12})", "name: expected a string, got number"},
        {R"({"locked":"yes"})", "locked: expected a boolean, got string"},
        {R"({"locked":2})", "locked: expected a boolean, got number"},
        {R"({"speed":"fast"})", "speed: expected a number, got string"},
        {R"({"speed":1e39})", "speed: number out of range for a number"},
        {R"({"origin":[1,2]})", "origin: expected an object, got array"},
        {R"({"cells":{"x":1}})", "cells: expected an array, got object"},
        {R"({"origin":{"x":"a"}})", "origin.x: expected an integer, got string"},
        {R"({"cells":[{"x":1},{"y":true}]})", "cells[1].y: expected an integer, got boolean"},
        {R"({"grid":[[1],[2,"z"]]})", "grid[1][1]: expected an integer, got string"},
    };
    for (const Case& c : cases)
    {
        Board b;
        std::string error;
        // A mismatch is not a failure, so a caller who wants to know about it has to look at the
        // error text.
        ASSERT_TRUE(FromJson(c.text, b, &error)) << c.text;
        EXPECT_NE(error.find(c.report), std::string::npos) << c.text << " reported: " << error;
        Board expected;
        // Only the elements of arrays change; every scalar and record member kept its default.
        b.cells = expected.cells;
        b.grid = expected.grid;
        EXPECT_EQ(b, expected) << c.text;
    }
}

TEST(JsonRead, MismatchedArrayElementsKeepPositions)
{
    Board b;
    ASSERT_TRUE(FromJson(R"({"cells":[{"x":1},"oops",{"x":3}],"attack":[1,"x",3]})", b));
    // The bad element stays in place as a default Cell, {0, -1}, instead of being dropped;
    // otherwise the third would move up and no longer match its index in the text.
    EXPECT_EQ(b.cells, (std::vector<Cell>{{1, -1}, {0, -1}, {3, -1}}));
    EXPECT_EQ(b.attack, (std::vector<float>{1, 0, 3}));
}

TEST(JsonRead, LenientNumbers)
{
    Board b;
    std::string error;
    // 3.0 and -1e3 are whole numbers and fit an integer member, while 1.5 is refused elsewhere. A
    // boolean takes 0 as false, but not 2.
    ASSERT_TRUE(
        FromJson(R"({"id":3.0,"coin":-1e3,"speed":2,"locked":0,"ratio":12345678901234567890})", b, &error));
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(b.id, 3);
    EXPECT_EQ(b.coin, -1000);
    EXPECT_EQ(b.speed, 2.0f);
    EXPECT_FALSE(b.locked);
    EXPECT_EQ(b.ratio, 12345678901234567890.0);
}

TEST(JsonRead, ManyMismatchesAreCapped)
{
    std::string text = R"({"grid":[[)";
    // Builds 30 strings where integers are expected, with a comma before each one but the first.
    for (int i = 0; i < 30; ++i)
        text += std::string(i ? "," : "") + "\"s\"";
    text += "]]}";
    Board b;
    std::string error;
    ASSERT_TRUE(FromJson(text, b, &error));
    // Twenty mismatches are listed, each ending in a newline, and the closing line counts the
    // other 10 without a newline of its own.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 20);
    EXPECT_NE(error.find("... and 10 more"), std::string::npos) << error;
    ASSERT_EQ(b.grid.size(), 1u);
    // The cap limits only the report; all 30 positions are still filled.
    EXPECT_EQ(b.grid[0].size(), 30u);
}

TEST(JsonRead, MalformedTextFailsAndLeavesTheTarget)
{
    // Opens 100000 arrays and closes none, so the parser must report an error without running out
    // of stack.
    const std::string deep(100000, '[');
    // The last row gives its length because it contains a NUL: 8 characters of valid JSON, the NUL
    // and one more brace make 10. Without the length the string would end at the NUL and be valid.
    // The raw newline and the byte 0xff inside strings are refused on reading, although writing
    // replaces bad bytes.
    const std::string cases[] = {
        "",
        "   ",
        "{",
        R"({"id":})",
        R"({"id":1,})",
        R"({"id":1} trailing)",
        R"({'id':1})",
        R"({"id":01})",
        "nul",
        "{\"name\":\"\xff\"}",
        "{\"name\":\"a\nb\"}",
        deep,
        std::string("{\"id\":1}\0{", 10),
    };
    for (const std::string& text : cases)
    {
        // Starts from a filled board because a text such as {"id":1,} has a readable id before the
        // error, and that must not reach the target.
        Board b = FilledBoard();
        std::string error;
        // The cut to 40 characters keeps the very long case from flooding the failure message.
        EXPECT_FALSE(FromJson(text, b, &error)) << text.substr(0, 40);
        EXPECT_FALSE(error.empty()) << text.substr(0, 40);
        // Messages must not carry the prefix the JSON library puts on its own exceptions.
        EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
        EXPECT_EQ(b, FilledBoard());
    }
    // Without an error text the failure is still visible in the result.
    Board b;
    EXPECT_FALSE(FromJson("{", b));
}

TEST(JsonRead, WrongTopLevelKindFails)
{
    // Null is ignored for a member, but as the whole document it is a wrong kind like the others.
    const char* cases[] = {"[1,2]", "null", "3", R"("text")", "true"};
    for (const char* text : cases)
    {
        Board b = FilledBoard();
        std::string error;
        EXPECT_FALSE(FromJson(text, b, &error)) << text;
        EXPECT_NE(error.find("expected an object"), std::string::npos) << error;
        EXPECT_EQ(b, FilledBoard());
    }
    // Deep nesting parses, is the wrong kind, and tears down without overflowing the stack.
    std::string deep = std::string(50000, '[') + std::string(50000, ']');
    Board b;
    EXPECT_FALSE(FromJson(deep, b));
}

TEST(JsonRead, NonRecordTargets)
{
    // The target need not be a record; an array or a string can be the outermost value as well.
    std::vector<std::int64_t> numbers;
    ASSERT_TRUE(FromJson("[1,-2,9007199254740993]", numbers));
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{1, -2, 9007199254740993LL}));
    std::string s;
    // With no enclosing record to keep going with, a mismatch at the top is a failure and not just
    // a report.
    EXPECT_FALSE(FromJson("[1]", s));
    ASSERT_TRUE(FromJson(R"("汉字")", s));
    EXPECT_EQ(s, "汉字");
    EXPECT_EQ(ToJson(numbers), "[1,-2,9007199254740993]");
}

// The loading pattern of the configuration tables.
struct TankRow
{
    int id = 0;
    std::string name;
    std::vector<float> attack;
    Unlock unlocktype = Unlock::Free;
    int value = 0;
    std::int64_t coin = 0;
    int totalLevel = 20;

    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("name", name);
        a("attack", attack);
        a("unlocktype", unlocktype);
        a("value", value);
        a("coin", coin);
        a("totalLevel", totalLevel);
    }
};

TEST(JsonLoadRows, BareArrayOrWrappedObject)
{
    const std::string array =
        R"([{"id":1,"name":"轻坦","attack":[10,12.5]},{"id":2,"unlocktype":5,"value":3,"coin":9007199254740993,"extra":1}])";
    // The same rows come bare, wrapped, and wrapped behind another member. The member name passed
    // to LoadRows does not matter for a bare array.
    const std::string texts[] = {array, R"({"tanks":)" + array + "}", R"({"other":1,"tanks":)" + array + "}"};
    for (const std::string& text : texts)
    {
        std::vector<TankRow> rows;
        std::string error;
        // The unknown member "extra" in the second row is skipped without a report, so the error
        // text must stay empty.
        ASSERT_TRUE(LoadRows(text, "tanks", rows, &error)) << error;
        EXPECT_TRUE(error.empty()) << error;
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].id, 1);
        EXPECT_EQ(rows[0].name, "轻坦");
        EXPECT_EQ(rows[0].attack, (std::vector<float>{10, 12.5f}));
        EXPECT_EQ(rows[0].unlocktype, Unlock::Free);
        EXPECT_EQ(rows[0].totalLevel, 20);
        EXPECT_EQ(rows[1].unlocktype, Unlock::Video);
        EXPECT_EQ(rows[1].value, 3);
        EXPECT_EQ(rows[1].coin, 9007199254740993LL);
        EXPECT_EQ(rows[1].totalLevel, 20);
    }
}

TEST(JsonLoadRows, ReplacesRowsAndReportsBadRowsByIndex)
{
    // Starts with more rows than the text holds, so any left over would show in the size.
    std::vector<TankRow> rows(5);
    std::string error;
    ASSERT_TRUE(LoadRows(R"({"tanks":[{"id":1},7,{"id":"x"}]})", "tanks", rows, &error));
    ASSERT_EQ(rows.size(), 3u);
    // The number 7 cannot be a row, but it still takes up index 1 as a default row, so the rows
    // after it keep their positions.
    EXPECT_EQ(rows[1].id, 0);
    EXPECT_EQ(rows[1].totalLevel, 20);
    EXPECT_NE(error.find("tanks[1]: expected an object, got number"), std::string::npos) << error;
    EXPECT_NE(error.find("tanks[2].id: expected an integer, got string"), std::string::npos) << error;
}

TEST(JsonLoadRows, FailuresLeaveRowsAlone)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // These faults concern the table as a whole, so nothing can be loaded, in contrast to single
    // bad rows. The member name must match exactly: "tank" does not serve for "tanks".
    const Case cases[] = {
        {"[{\"id\":1}", "parse error"},
        {R"({"tank":[]})", "no member \"tanks\""},
        {R"({"tanks":{"id":1}})", "member \"tanks\" is object, not an array"},
        {"42", "expected an array of rows, got number"},
    };
    for (const Case& c : cases)
    {
        std::vector<TankRow> rows(2);
        // Marks the old contents, so that a replaced row would be seen even if the count stayed at
        // 2.
        rows[0].id = 99;
        std::string error;
        EXPECT_FALSE(LoadRows(c.text, "tanks", rows, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].id, 99);
    }
}

// Fields serves any visitor, not only the JSON ones.
struct NameCollector
{
    std::vector<std::string> names;
    // The template accepts a member of any type and ignores its value, so only names and their
    // order are kept.
    template <class T> void operator()(const char* name, T&) { names.emplace_back(name); }
};

// A cloning visitor: copies field by field through two lists walked together.
struct Copier
{
    // Addresses of the destination's members, without their types. The cast below is valid only
    // when source and destination are the same record type, because then the nth visit has the
    // same T in both passes.
    std::vector<void*> targets;
    // Never goes back to zero, so one Copier is good for one pass.
    std::size_t next = 0;
    template <class T> void operator()(const char*, T& field) { *static_cast<T*>(targets[next++]) = field; }
};
struct Collect
{
    // Points to the caller's list, which must outlive the visit; the addresses in it are good only
    // while the visited record stays where it is.
    std::vector<void*>* out;
    template <class T> void operator()(const char*, T& field) { out->push_back(&field); }
};

TEST(Fields, AnyCallableVisitsInDeclarationOrder)
{
    TankRow row;
    NameCollector collector;
    engine::VisitFields(row, collector);
    EXPECT_EQ(collector.names, (std::vector<std::string>{"id", "name", "attack", "unlocktype", "value",
                                                         "coin", "totalLevel"}));

    TankRow source;
    source.id = 3;
    source.name = "copy";
    source.attack = {1, 2};
    TankRow copy;
    Copier copier;
    Collect collect{&copier.targets};
    // The destination has to be walked first, because the copier takes its targets from the list
    // this pass fills.
    engine::VisitFields(copy, collect);
    engine::VisitFields(source, copier);
    // Compares the texts because TankRow has no equality operator.
    EXPECT_EQ(ToJson(copy), ToJson(source));
}

// Has no Fields member, so the mapping can handle it only through the specialization below.
struct Vec2
{
    float x = 0;
    float y = 0;
};
} // namespace

// A specialization may not be declared inside the unnamed namespace, which is why that is closed
// above and reopened below. It must also come before the first use that needs the mapping for
// Vec2.
template <> struct engine::JsonTraits<Vec2>
{
    static constexpr bool kCustom = true;
    static bool Read(const OrderedJson& value, Vec2& out)
    {
        // The kind and size are tested before the elements, so value[0] and value[1] are looked at
        // only when they exist. All tests come before the assignment, so a refused value leaves
        // out unchanged.
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
            return false;
        out = {value[0].get<float>(), value[1].get<float>()};
        return true;
    }
    // Writes the same form that Read accepts, an array of two numbers, so values survive a round
    // trip.
    static OrderedJson Write(const Vec2& v) { return OrderedJson::array({v.x, v.y}); }
};

namespace
{
// Uses the custom type both directly and inside a vector, to show that the container mapping picks
// up the specialization too.
struct Spawn
{
    Vec2 at{1, 2};
    std::vector<Vec2> path;
    template <class A> void Fields(A& a)
    {
        a("at", at);
        a("path", path);
    }
};

TEST(JsonTraits, CustomTypesJoinTheMapping)
{
    Spawn s;
    std::string error;
    ASSERT_TRUE(FromJson(R"({"at":[3,4],"path":[[5,6],"bad"]})", s, &error));
    EXPECT_EQ(s.at.x, 3);
    EXPECT_EQ(s.at.y, 4);
    ASSERT_EQ(s.path.size(), 2u);
    EXPECT_EQ(s.path[0].y, 6);
    // Read only answers true or false, so the report can name the path and the kind found, but not
    // what was expected.
    EXPECT_NE(error.find("path[1]: expected another kind of value, got string"), std::string::npos) << error;
    // The refused element remains as a default Vec2 and is written as [0.0,0.0], and whole floats
    // keep their ".0".
    EXPECT_EQ(ToJson(s), R"({"at":[3.0,4.0],"path":[[5.0,6.0],[0.0,0.0]]})");
}
} // namespace
