/*
 * Drives the asset loader from outside: requests go in through LoadAsset, frames are stepped until
 * callbacks have run, and then records, counters and log lines are compared. Loaded records are
 * kept in a table by url and source, and failed keys are remembered too, so later requests can be
 * answered without reading a file. currentCount follows the places taken at the gate that
 * maxLoadingCount limits, while loadingCount follows the loads that have started. Callbacks refer
 * to the test's locals, so requests are run to an answer or dropped before those locals die.
 */
#include <gmock/gmock.h>

#include "tests/core/services/res/res_fixture.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace engine;
using AssetPtr = ResManager::AssetPtr;

namespace
{
// The tests never write this file to the streaming folder, so it must already be there, and it
// must be 128 by 72 pixels.
const std::string kDesert = "Map/Desert.png";

// Records every callback a request gets.
struct Calls
{
    std::vector<AssetPtr> loaded;
    std::vector<AssetPtr> failed;
    // The callback holds a pointer to this object, so the Calls must outlive the request and must
    // not be moved meanwhile.
    ResManager::OnAsset ok()
    {
        return [this](const AssetPtr& a) { loaded.push_back(a); };
    }
    ResManager::OnAsset fail()
    {
        return [this](const AssetPtr& a) { failed.push_back(a); };
    }
    // Waiting on the total rather than on loaded alone ends the wait on a failure too, so the
    // checks that follow report it instead of a timeout.
    size_t total() const { return loaded.size() + failed.size(); }
};
} // namespace

TEST_F(ResTest, InstanceIsOneNamedObjectThatSurvivesSceneLoadsAndReportsThePaths)
{
    // Has to come before Instance(), which creates the loader on first use.
    EXPECT_FALSE(ResManager::IsInited());
    ResManager* res = ResManager::Instance();
    ASSERT_NE(res, nullptr);
    EXPECT_TRUE(ResManager::IsInited());
    EXPECT_EQ(res->gameObject()->name, "[ResManager]");
    EXPECT_EQ(ResManager::Instance(), res);

    EXPECT_EQ(ResManager::persistentDataPath(), "file://" + dataDir.string() + "/");
    EXPECT_EQ(ResManager::streamingAssetPath(), Application::streamingAssetsPath().string() + "/");
    EXPECT_EQ(ResManager::temporaryCachePath(), "file://" + cacheDir.string() + "/");

    // A second component destroys its own object.
    auto* other = GameObject::Create("other");
    other->AddComponent<ResManager>();
    // The lookup waits for one stepped frame, which leaves room for a destroy that is put off
    // within the frame.
    Frames(1);
    EXPECT_EQ(GameObject::Find("other"), nullptr);
    EXPECT_EQ(ResManager::Instance(), res);
}

TEST_F(ResTest, ConfiguredConcurrencyIsClampedWhenTheComponentWakes)
{
    struct Case
    {
        int configured;
        int expected;
    };
    // The allowed range is 1 to 20: 0 and -3 are raised to 1, 50 is cut to 20, and 5 stays as it
    // is.
    for (Case c : {Case{0, 1}, Case{50, 20}, Case{5, 5}, Case{-3, 1}})
    {
        // Without a fresh world the loader of the previous case would still be there, and the new
        // component would destroy its own object.
        App::ResetWorld();
        auto* go = GameObject::Create("loader");
        // The object is inactive while the component is added, so waking is held back until
        // SetActive(true). On an active object the clamp would run before the configured value was
        // stored.
        go->SetActive(false);
        auto* res = go->AddComponent<ResManager>();
        res->maxLoadingCount = c.configured;
        go->SetActive(true);
        EXPECT_EQ(res->maxLoadingCount, c.expected) << c.configured;
    }
}

TEST_F(ResTest, ChapterPictureLoadsAsASpriteAndIsThenAnsweredFromTheTable)
{
    ResManager* res = ResManager::Instance();
    LogCapture log;
    Calls calls;
    auto asset = MakeAsset(kDesert, ResAssetType::Sprite, ResAssetPath::StreamingAssets);
    // LoadAsset returns before the file is read, so both counters can be checked here while the
    // load is still in flight.
    res->LoadAsset(asset, calls.ok(), calls.fail());
    EXPECT_EQ(calls.total(), 0u) << "a file load finishes on a later frame";
    EXPECT_EQ(res->loadingCount(), 1u);
    ASSERT_TRUE(RunUntil([&] { return calls.total() > 0; }));

    ASSERT_EQ(calls.loaded.size(), 1u);
    AssetPtr got = calls.loaded[0];
    // The loader fills the very record the caller passed in and hands that back, so the caller may
    // keep its own pointer to it.
    EXPECT_EQ(got, asset);
    ASSERT_TRUE(got->texture);
    EXPECT_EQ(got->texture->width(), 128);
    EXPECT_EQ(got->texture->height(), 72);
    // The texture is named after the last part of the url, without the folder.
    EXPECT_EQ(got->texture->name, "Desert.png");
    EXPECT_EQ(got->texture->wrapMode, TextureWrapMode::Clamp);
    ASSERT_TRUE(got->heldSprite());
    EXPECT_EQ(got->heldSprite()->rect().width, 128);
    EXPECT_EQ(got->heldSprite()->normalizedPivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(got->heldSprite()->extrude, 1u);
    EXPECT_EQ(res->GetAsset(kDesert, ResAssetPath::StreamingAssets), asset);
    // Both counters must be back at zero once the callback has run, or the place at the gate would
    // be lost to later loads.
    EXPECT_EQ(res->currentCount(), 0);
    EXPECT_EQ(res->loadingCount(), 0u);

    EXPECT_TRUE(log.Contains(LogLevel::Log, "ResManager>>>>> Load Start :StreamingAssets->Map/Desert.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Log, "ResManager>>>>> Load Success :StreamingAssets->Map/Desert.png"));
    // One line when the place is taken and one when it is given back; a second of either would
    // mean the load was counted twice.
    EXPECT_EQ(log.Count("ResManager>>>>> Load CurrentCount :1"), 1);
    EXPECT_EQ(log.Count("ResManager>>>>> Load CurrentCount :0"), 1);

    // Answered at once with the stored record, not decoded again.
    Calls again;
    res->LoadAsset(MakeAsset(kDesert, ResAssetType::Sprite, ResAssetPath::StreamingAssets), again.ok());
    // No frame is stepped between the request and this check, so the callback must have run inside
    // LoadAsset.
    ASSERT_EQ(again.loaded.size(), 1u);
    EXPECT_EQ(again.loaded[0], asset);
}

TEST_F(ResTest, FailedKeyIsAnsweredAtOnceWithTheCallersRecordUntilRemoved)
{
    ResManager* res = ResManager::Instance();
    LogCapture log;
    Calls first;
    res->LoadAsset(MakeAsset("Map/Nowhere.png", ResAssetType::Sprite, ResAssetPath::StreamingAssets), first.ok(),
                   first.fail());
    ASSERT_TRUE(RunUntil([&] { return first.total() > 0; }));
    ASSERT_EQ(first.failed.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ResManager>>>>> Load error :StreamingAssets->Map/Nowhere.png"));
    EXPECT_TRUE(res->IsFailed("Map/Nowhere.png", ResAssetPath::StreamingAssets));
    EXPECT_EQ(res->currentCount(), 0);

    // Drops the count lines of the first attempt, so that the zero expected below speaks for the
    // second request alone.
    log.Clear();
    Calls second;
    auto mine = MakeAsset("Map/Nowhere.png", ResAssetType::Sprite, ResAssetPath::StreamingAssets);
    res->LoadAsset(mine, second.ok(), second.fail());
    ASSERT_EQ(second.failed.size(), 1u) << "answered before LoadAsset returns";
    // Unlike a loaded key, a failed one has no shared record to give: the caller gets its own
    // back.
    EXPECT_EQ(second.failed[0], mine);
    EXPECT_EQ(log.Count("CurrentCount"), 0) << "the count is not touched";

    // Absent callbacks are fine.
    res->LoadAsset(mine);

    // Once removed, the next request tries the file again (and finds it this time).
    Write(dataDir / "Map/Nowhere.png", Png(4, 4, Color32(1, 2, 3, 255)));
    // The file now exists, but the remembered failure would still be answered first, so the key
    // must be cleared before a retry. The request names the streaming folder and still finds the
    // file, because a copy in the persistent folder is looked for as well.
    res->RemoveFailedAsset("Map/Nowhere.png", ResAssetPath::StreamingAssets);
    Calls third;
    res->LoadAsset(mine, third.ok(), third.fail());
    ASSERT_TRUE(RunUntil([&] { return third.total() > 0; }));
    EXPECT_EQ(third.loaded.size(), 1u);
    EXPECT_FALSE(res->IsFailed("Map/Nowhere.png", ResAssetPath::StreamingAssets));
}

TEST_F(ResTest, TwoRequestsInOneFrameShareTheFirstRecord)
{
    ResManager* res = ResManager::Instance();
    Calls a, b;
    auto first = MakeAsset(kDesert, ResAssetType::Sprite, ResAssetPath::StreamingAssets);
    auto second = MakeAsset(kDesert, ResAssetType::Sprite, ResAssetPath::StreamingAssets);
    res->LoadAsset(first, a.ok());
    // The first load has not finished, so the table holds no record yet; this request joins the
    // load in flight instead of starting one.
    res->LoadAsset(second, b.ok());
    EXPECT_EQ(res->currentCount(), 1) << "the second waits without passing the gate";
    ASSERT_TRUE(RunUntil([&] { return a.total() > 0 && b.total() > 0; }));
    // Both callers get the record of the first request, so the second caller must use the record
    // from its callback and not the one it passed in.
    EXPECT_EQ(a.loaded[0], first);
    EXPECT_EQ(b.loaded[0], first);
}

TEST_F(ResTest, ReadonlyMismatchLogsTheErrorAndStillGivesTheStoredRecord)
{
    ResManager* res = ResManager::Instance();
    Calls first;
    auto stored = MakeAsset(kDesert, ResAssetType::Sprite, ResAssetPath::StreamingAssets);
    res->LoadAsset(stored, first.ok());
    ASSERT_TRUE(RunUntil([&] { return first.total() > 0; }));

    LogCapture log;
    auto writable = MakeAsset(kDesert, ResAssetType::Sprite, ResAssetPath::StreamingAssets);
    // Records start out readonly, so clearing the flag on this one makes it differ from the stored
    // record.
    writable->textureReadonly = false;
    Calls second;
    res->LoadAsset(writable, second.ok());
    ASSERT_EQ(second.loaded.size(), 1u);
    EXPECT_EQ(second.loaded[0], stored);
    // The stored record keeps its own setting: a caller that asked for a writable texture gets the
    // readonly one, and the error line is the only sign of it.
    EXPECT_TRUE(second.loaded[0]->textureReadonly);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "已加载:Map/Desert.png,但textureReadonly不一致!"));
    // The check above would also match a line with the prefix, so this one is needed to tell the
    // at-once answer from the one given after the gate, which has it.
    EXPECT_FALSE(log.Contains("ResManager>>>>> 已加载")) << "the at-once answer has no prefix";
}

// Which of the two names is read, and whether its bytes are turned back, by type and setting.
TEST_F(ResTest, ReversedTxtFilesFollowTheTwoNameRule)
{
    struct Case
    {
        const char* what;
        ResAssetType type;
        bool priorityEncrypted;
        bool plainFile;
        bool txtFile;
        // Expected: the image's width (which file won), or the text read.
        int width;
        std::string text;
    };
    const std::string plainText = "plain";
    // The two image files differ in size, so the width tells which was read: 5 for the plain name,
    // 3 for the .txt copy. For text and bytes the content tells it: "olleh" must come back as
    // "olleh", not as "hello".
    const Case cases[] = {
        {"image only as .txt", ResAssetType::Sprite, false, false, true, 3, ""},
        {"texture only as .txt", ResAssetType::Texture2D, false, false, true, 3, ""},
        {"plain name first", ResAssetType::Texture2D, false, true, true, 5, ""},
        {".txt first when encrypted has priority", ResAssetType::Texture2D, true, true, true, 3, ""},
        {"text only as .txt is used as read", ResAssetType::Text, false, false, true, 0, "olleh"},
        {"bytes only as .txt are used as read", ResAssetType::Bytes, false, false, true, 0, "olleh"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new loader per case starts with empty tables, so no answer is carried over from the
        // case before.
        App::ResetWorld();
        ResManager* res = ResManager::Instance();
        res->priorityLoadEncrypted = c.priorityEncrypted;
        const bool image = c.type == ResAssetType::Sprite || c.type == ResAssetType::Texture2D;
        // The counter gives every case its own files, from "Files/case0.png" to "Files/case5.bin",
        // so a leftover plain file cannot decide a later case.
        const std::string url = "Files/case" + std::to_string(n++) + (image ? ".png" : ".bin");
        if (c.plainFile)
            Write(dataDir / url, image ? Png(5, 5, Color32(9, 9, 9, 255)) : plainText);
        // The image copy is stored back to front and is no PNG as it lies on disk. A texture 3
        // wide therefore shows both that this name was chosen and that its bytes were turned
        // round.
        if (c.txtFile)
            Write(dataDir / (url + ".txt"), image ? Reversed(Png(3, 3, Color32(200, 0, 0, 255))) : "olleh");

        Calls calls;
        res->LoadAsset(MakeAsset(url, c.type, ResAssetPath::PersistentData), calls.ok(), calls.fail());
        ASSERT_TRUE(RunUntil([&] { return calls.total() > 0; }));
        ASSERT_EQ(calls.loaded.size(), 1u);
        const AssetPtr& got = calls.loaded[0];
        if (image)
        {
            ASSERT_TRUE(got->texture);
            EXPECT_EQ(got->texture->width(), c.width);
        }
        else if (c.type == ResAssetType::Text)
            EXPECT_EQ(got->text.value_or("<none>"), c.text);
        else
            EXPECT_EQ(got->bytes.value_or("<none>"), c.text);
    }
}

TEST_F(ResTest, PersistentCopyWinsOverTheStreamingFile)
{
    // The same url in the persistent folder, 7 by 7 and blue, cannot be mistaken for the streaming
    // picture, which is 128 wide.
    Write(dataDir / kDesert, Png(7, 7, Color32(0, 0, 255, 255)));
    ResManager* res = ResManager::Instance();
    auto asset = MakeAsset(kDesert, ResAssetType::Texture2D, ResAssetPath::StreamingAssets);
    // The choice between the folders is already visible in GetPath, before a load starts: the
    // record says streaming, the answer is the persistent base.
    EXPECT_EQ(res->GetPath(*asset), ResManager::persistentDataPath());
    Calls calls;
    res->LoadAsset(asset, calls.ok());
    ASSERT_TRUE(RunUntil([&] { return calls.total() > 0; }));
    ASSERT_TRUE(asset->texture);
    EXPECT_EQ(asset->texture->width(), 7);
    EXPECT_EQ(asset->texture->GetPixel(3, 3), Color32(0, 0, 255, 255));
}

TEST_F(ResTest, BasePathBySourceAndSearchPrefix)
{
    ResManager* res = ResManager::Instance();
    res->searchPath = "pre/";
    struct Case
    {
        ResAssetPath path;
        bool useSearchPath;
        std::string expected;
    };
    // The prefix is added to the streaming and persistent bases when the record asks for it. The
    // temporary cache leaves it out even though useSearchPath is true, and Resources has no base,
    // so the prefix stands alone.
    const Case cases[] = {
        {ResAssetPath::StreamingAssets, true, ResManager::streamingAssetPath() + "pre/"},
        {ResAssetPath::StreamingAssets, false, ResManager::streamingAssetPath()},
        {ResAssetPath::PersistentData, true, ResManager::persistentDataPath() + "pre/"},
        {ResAssetPath::TemporaryCache, true, ResManager::temporaryCachePath()},
        {ResAssetPath::Resources, true, "pre/"},
    };
    for (const Case& c : cases)
    {
        // The persistent folder of this test holds no "x.png", so the streaming cases are not
        // turned to a persistent copy.
        ResAsset a("x.png", ResAssetType::Sprite, c.path);
        a.useSearchPath = c.useSearchPath;
        EXPECT_EQ(res->GetPath(a), c.expected) << ResManager::GetPathName(c.path);
    }
}

TEST_F(ResTest, TemporaryCacheIsReadWithoutTheSearchPrefix)
{
    const std::string url = cacheSub + "/note.txt.bin";
    // Written directly below the cache folder, without "pre/"; a loader that applied the prefix
    // would look elsewhere and report a failure.
    Write(cacheDir / url, "cached words");
    ResManager* res = ResManager::Instance();
    res->searchPath = "pre/";
    Calls calls;
    auto asset = MakeAsset(url, ResAssetType::Text, ResAssetPath::TemporaryCache);
    res->LoadAsset(asset, calls.ok(), calls.fail());
    ASSERT_TRUE(RunUntil([&] { return calls.total() > 0; }));
    ASSERT_EQ(calls.loaded.size(), 1u);
    EXPECT_EQ(asset->text.value_or(""), "cached words");
}

TEST_F(ResTest, SixthLoadWaitsAtTheGateUntilOneOfFiveFinishes)
{
    // Every file gets its own key, since requests for one key would share a load and take a single
    // place at the gate.
    for (int i = 0; i < 6; ++i)
        Write(dataDir / ("g/" + std::to_string(i) + ".txt.bin"), "n" + std::to_string(i));
    ResManager* res = ResManager::Instance();
    ASSERT_EQ(res->maxLoadingCount, 5);
    Calls calls;
    for (int i = 0; i < 6; ++i)
        res->LoadAsset(MakeAsset("g/" + std::to_string(i) + ".txt.bin", ResAssetType::Text, ResAssetPath::PersistentData),
                       calls.ok(), calls.fail());
    // With a limit of 5, the first five requests take their places inside LoadAsset and the sixth
    // is held back.
    EXPECT_EQ(res->currentCount(), 5);
    EXPECT_EQ(res->loadingCount(), 5u) << "the sixth has not started";
    Frames(1);
    EXPECT_EQ(calls.loaded.size(), 5u);
    // At most 1, not exactly 1, leaves open whether the sixth has already taken a freed place; its
    // callback has not run yet, as the five loaded records show.
    EXPECT_LE(res->currentCount(), 1);
    ASSERT_TRUE(RunUntil([&] { return calls.total() == 6; }));
    EXPECT_EQ(calls.loaded.size(), 6u);
    EXPECT_EQ(res->currentCount(), 0);
}

// Two requests for one key held at the gate together: the first loads it, the second passes the
// gate after it and is answered from the table (logging a readonly mismatch), not decoded again.
TEST_F(ResTest, RequestHeldAtTheGateIsAnsweredFromTheTableOnceItsKeyLoaded)
{
    Write(dataDir / "busy.txt.bin", "busy");
    Write(dataDir / "k.txt.bin", "K");
    ResManager* res = ResManager::Instance();
    // A single place lets the busy file close the gate, so the two requests for "k.txt.bin" are
    // both held before that key is loading or loaded. This is set after the component woke, and 1
    // is inside the allowed range anyway.
    res->maxLoadingCount = 1;
    Calls busy, first, second;
    res->LoadAsset(MakeAsset("busy.txt.bin", ResAssetType::Text, ResAssetPath::PersistentData), busy.ok());
    auto mine = MakeAsset("k.txt.bin", ResAssetType::Text, ResAssetPath::PersistentData);
    auto other = MakeAsset("k.txt.bin", ResAssetType::Text, ResAssetPath::PersistentData);
    // Makes the second request differ from the record that will be stored, so that its answer from
    // the table leaves an error line to look for.
    other->textureReadonly = false;
    LogCapture log;
    res->LoadAsset(mine, first.ok());
    res->LoadAsset(other, second.ok());
    EXPECT_EQ(res->currentCount(), 1) << "both wait at the gate";
    ASSERT_TRUE(RunUntil([&] { return first.total() > 0 && second.total() > 0; }));
    EXPECT_EQ(first.loaded[0], mine);
    ASSERT_EQ(second.loaded.size(), 1u);
    EXPECT_EQ(second.loaded[0], mine) << "the stored record, not a second decode";
    // One start line for two requests proves that the second looked at the table again after
    // passing the gate.
    EXPECT_EQ(log.Count("ResManager>>>>> Load Start :PersistentData->k.txt.bin"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ResManager>>>>> 已加载:k.txt.bin,但textureReadonly不一致!"));
    // The second request passed the gate without loading anything, and must give its place back
    // all the same.
    EXPECT_EQ(res->currentCount(), 0);
}

TEST_F(ResTest, SingleSceneLoadReleasesWhatIsNotCached)
{
    // The scene needs no content; it only has to be known by name so that LoadScene can switch to
    // it.
    SceneManager::RegisterScene("Next", [](Scene&) {});
    Write(dataDir / "a.txt.bin", "A");
    Write(dataDir / "b.txt.bin", "B");
    ResManager* res = ResManager::Instance();
    Calls calls;
    auto plain = MakeAsset("a.txt.bin", ResAssetType::Text, ResAssetPath::PersistentData);
    auto kept = MakeAsset("b.txt.bin", ResAssetType::Text, ResAssetPath::PersistentData);
    // Set before the request; this flag is what lets the record outlive a single scene load.
    kept->cached = true;
    res->LoadAsset(plain, calls.ok());
    res->LoadAsset(kept, calls.ok());
    ASSERT_TRUE(RunUntil([&] { return calls.total() == 2; }));

    // The additive load comes first, while both records are still in the table, so a release in
    // the wrong mode would show in the count.
    SceneManager::LoadScene("Next", LoadSceneMode::Additive);
    Frames(2);
    EXPECT_EQ(res->loadedCount(), 2u) << "an additive load releases nothing";

    LogCapture log;
    SceneManager::LoadScene("Next");
    Frames(2);
    ASSERT_EQ(ResManager::Instance(), res) << "the loader survives the load";
    EXPECT_EQ(res->GetAsset("a.txt.bin", ResAssetPath::PersistentData), nullptr);
    // Release empties the record itself as well as the table entry: the test still holds the
    // pointer, but the text is gone. Code that keeps a record across scenes must set cached or
    // load it again.
    EXPECT_FALSE(plain->text.has_value());
    EXPECT_EQ(res->GetAsset("b.txt.bin", ResAssetPath::PersistentData), kept);
    EXPECT_TRUE(log.Contains("ResManager>>>>> Dispose Asset:a.txt.bin"));

    // A new request loads it again.
    Calls again;
    auto fresh = MakeAsset("a.txt.bin", ResAssetType::Text, ResAssetPath::PersistentData);
    res->LoadAsset(fresh, again.ok());
    // Nothing is answered at once here, which shows that the released key is neither loaded nor
    // marked as failed.
    EXPECT_TRUE(again.loaded.empty());
    ASSERT_TRUE(RunUntil([&] { return again.total() > 0; }));
    EXPECT_EQ(again.loaded[0], fresh);
}

TEST_F(ResTest, DisposeAllDropsLoadsInFlightWithoutCallbacks)
{
    Write(dataDir / "a.txt.bin", "A");
    ResManager* res = ResManager::Instance();
    Calls calls;
    res->LoadAsset(MakeAsset("a.txt.bin", ResAssetType::Text, ResAssetPath::PersistentData), calls.ok(), calls.fail());
    // The second request follows the first one's load, so both a running load and a waiting
    // follower are in place when DisposeAll is called.
    res->LoadAsset(MakeAsset("a.txt.bin", ResAssetType::Text, ResAssetPath::PersistentData), calls.ok(), calls.fail());
    res->DisposeAll(false);
    EXPECT_EQ(res->currentCount(), 0);
    EXPECT_EQ(res->loadingCount(), 0u);
    // Ten frames give a load that was not really stopped the time to call back or to count itself
    // out, which the next two checks would catch.
    Frames(10);
    EXPECT_EQ(calls.total(), 0u);
    EXPECT_EQ(res->currentCount(), 0);
}

TEST_F(ResTest, DisposeByTextureFreesThePixelsAndTheEntry)
{
    ResManager* res = ResManager::Instance();
    Calls calls;
    auto asset = MakeAsset(kDesert, ResAssetType::Sprite, ResAssetPath::StreamingAssets);
    res->LoadAsset(asset, calls.ok());
    ASSERT_TRUE(RunUntil([&] { return calls.total() > 0; }));
    // Sprite and texture are kept as separate handles, because the record lets go of its own and
    // the test must still look at the picture afterwards.
    auto sprite = asset->heldSprite();
    auto texture = asset->texture;

    // The loader is given only the sprite and has to find the record and its key from it.
    res->DisposeAsset(sprite);
    EXPECT_EQ(res->GetAsset(kDesert, ResAssetPath::StreamingAssets), nullptr);
    EXPECT_FALSE(asset->texture);
    // The picture shrinks from 128 by 72 to one fully transparent pixel. Handles stay valid, so a
    // holder that was not told about the release keeps a usable texture, just an empty one.
    EXPECT_EQ(texture->width(), 1) << "holders of the texture no longer draw the picture";
    EXPECT_EQ(texture->GetPixel(0, 0).a, 0);
}

// The record's own Dispose, reached through a plain reference while the table holds the only
// owner: the release must not read the record after the table let go of it.
TEST_F(ResTest, RecordDisposesItselfWhenOnlyTheTableOwnsIt)
{
    Write(dataDir / "own.txt.bin", "own");
    ResManager* res = ResManager::Instance();
    Calls calls;
    res->LoadAsset(MakeAsset("own.txt.bin", ResAssetType::Text, ResAssetPath::PersistentData), calls.ok());
    ASSERT_TRUE(RunUntil([&] { return calls.total() > 0; }));
    // Drops the last pointer the test has to the record, which leaves the table as the only owner.
    calls.loaded.clear();
    // The pointer returned by GetAsset dies with this statement, and the plain reference keeps
    // nothing alive. After Dispose the record is gone, so only the loader and the log may be
    // asked.
    ResAsset& record = *res->GetAsset("own.txt.bin", ResAssetPath::PersistentData);
    LogCapture log;
    record.Dispose();
    EXPECT_EQ(res->loadedCount(), 0u);
    EXPECT_TRUE(log.Contains("ResManager>>>>> Dispose Asset:own.txt.bin"));
}

TEST_F(ResTest, GroupWritesCompletionsInOrderAndReportsProgress)
{
    Write(dataDir / "one.txt.bin", "1");
    Write(dataDir / "two.txt.bin", "2");
    ResManager* res = ResManager::Instance();
    // "missing" fails first (at once, once its key failed), then the two loads come in.
    Calls warm;
    // The key is made to fail beforehand, so that within the group it is answered at once and
    // becomes completion 0 for certain. No loaded callback is passed, since none is expected.
    res->LoadAsset(MakeAsset("missing.bin", ResAssetType::Text, ResAssetPath::PersistentData), {}, warm.fail());
    ASSERT_TRUE(RunUntil([&] { return warm.total() > 0; }));

    auto group = std::make_shared<std::vector<AssetPtr>>();
    auto one = MakeAsset("one.txt.bin", ResAssetType::Text, ResAssetPath::PersistentData);
    auto missing = MakeAsset("missing.bin", ResAssetType::Text, ResAssetPath::PersistentData);
    auto two = MakeAsset("two.txt.bin", ResAssetType::Text, ResAssetPath::PersistentData);
    *group = {one, missing, two};
    std::vector<float> progress;
    int done = 0;
    // The middle entry is answered during this call, while the other two still need frames;
    // completion order is therefore missing, one, two.
    res->LoadGroup(
        group, [&](const ResManager::AssetGroup& g) {
            ++done;
            EXPECT_EQ(g, group);
        },
        [&](const ResManager::AssetGroup&, float f) { progress.push_back(f); });
    ASSERT_TRUE(RunUntil([&] { return done > 0; }));
    EXPECT_EQ(done, 1);
    // Progress is completions divided by the group's size, and a failure counts as a completion:
    // 1/3 for the missing file, then 2/3 and 1 for the loads.
    EXPECT_THAT(progress, ::testing::ElementsAre(::testing::FloatEq(1.0f / 3), ::testing::FloatEq(2.0f / 3),
                                                 ::testing::FloatEq(1.0f)));
    // Completion 0 was the failure (no write), completions 1 and 2 the loads.
    EXPECT_EQ((*group)[0], one);
    // A loaded record goes to the slot of its completion number, not of its request. "one"
    // completes second and lands in slot 1 over the missing record; slot 0 still shows it only
    // because the failure left that slot alone. Callers must not match slots to requests by index.
    EXPECT_EQ((*group)[1], one);
    EXPECT_EQ((*group)[2], two);
}

TEST_F(ResTest, EmptyGroupReportsNothing)
{
    ResManager* res = ResManager::Instance();
    int calls = 0;
    // Neither callback runs for an empty group, not even the one for completion, so a caller must
    // not wait on it when the group may be empty.
    res->LoadGroup(std::make_shared<std::vector<AssetPtr>>(), [&](const ResManager::AssetGroup&) { ++calls; },
                   [&](const ResManager::AssetGroup&, float) { ++calls; });
    Frames(3);
    EXPECT_EQ(calls, 0);
}

TEST_F(ResTest, ResourceStoreSourceLoadsByBarePath)
{
    ResManager* res = ResManager::Instance();
    // GetPath answers with the prefix for this source, yet the load goes by the url alone: "tank"
    // is found although the prefix points elsewhere.
    res->searchPath = "ignored/";
    Calls calls;
    auto table = MakeAsset("tank", ResAssetType::Text, ResAssetPath::Resources);
    res->LoadAsset(table, calls.ok(), calls.fail());
    auto none = MakeAsset("no/such/thing", ResAssetType::Text, ResAssetPath::Resources);
    res->LoadAsset(none, calls.ok(), calls.fail());
    // One Calls object serves both requests, so the wait is for two answers: one load and one
    // failure.
    ASSERT_TRUE(RunUntil([&] { return calls.total() == 2; }));
    ASSERT_EQ(calls.loaded.size(), 1u);
    EXPECT_EQ(calls.loaded[0], table);
    EXPECT_FALSE(table->text.value_or("").empty());
    EXPECT_EQ(calls.failed[0], none);
}

TEST_F(ResTest, DisposeAllFromALoadCallbackLeavesTheCountAtZero)
{
    Write(dataDir / "a.txt.bin", "A");
    ResManager* res = ResManager::Instance();
    int loaded = 0;
    res->LoadAsset(MakeAsset("a.txt.bin", ResAssetType::Text, ResAssetPath::PersistentData),
                   [&](const AssetPtr&)
                   {
                       ++loaded;
                       // Runs inside the routine that is delivering the record. DisposeAll stops
                       // that routine and sets the count to 0; if the routine still gave back its
                       // place afterwards, the count would end at -1.
                       ResManager::Instance()->DisposeAll(true);
                   });
    ASSERT_TRUE(RunUntil([&] { return loaded > 0; }));
    // Gives whatever is left of the stopped routine a chance to run before the count is read.
    Frames(2);
    EXPECT_EQ(res->currentCount(), 0) << "the stopped routine must not count itself out again";
    EXPECT_EQ(res->loadedCount(), 0u);
}

// A url is a path inside its source's folder: one that would climb out of it is refused, by the
// table loader and by the streaming textures alike, and never read.
TEST_F(ResTest, UrlsThatClimbOutOfTheirFolderAreRefused)
{
    // The persistent folder is moved one level down, so files written to dataDir lie just outside
    // it and "../" would reach them. TearDown still removes the whole of dataDir.
    const std::filesystem::path inner = dataDir / "inner";
    Application::SetPersistentDataPath(inner);
    Write(dataDir / "secret.bin", "secret");
    Write(dataDir / "pic.png", Png(3, 3, Color32(1, 1, 1, 255)));
    // Two dots inside a name do not climb, so this file must load; refusing every url that
    // contains ".." would fail the last case.
    Write(inner / "x..y.bin", "fine");
    std::filesystem::create_directories(inner / "a"); // so "a/../.." really resolves
    ResManager* res = ResManager::Instance();

    struct Case
    {
        std::string url;
        ResAssetType type;
        ResAssetPath path;
        bool refused;
    };
    const Case cases[] = {
        {"../secret.bin", ResAssetType::Text, ResAssetPath::PersistentData, true},
        {"a/../../secret.bin", ResAssetType::Bytes, ResAssetPath::TemporaryCache, true},
        // The reader strips "file://" wherever it stands, which would leave "../secret.bin".
        {".file://./secret.bin", ResAssetType::Text, ResAssetPath::PersistentData, true},
        {(dataDir / "secret.bin").string(), ResAssetType::Text, ResAssetPath::PersistentData, true},
        // The persistent-copy probe must not find a picture outside the folder either.
        {"../pic.png", ResAssetType::Sprite, ResAssetPath::StreamingAssets, true},
        {"x..y.bin", ResAssetType::Text, ResAssetPath::PersistentData, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        Calls calls;
        auto asset = MakeAsset(c.url, c.type, c.path);
        res->LoadAsset(asset, calls.ok(), calls.fail());
        // A refusal arrives through the failed callback like a missing file, so callers need no
        // separate handling for it.
        ASSERT_TRUE(RunUntil([&] { return calls.total() > 0; }));
        EXPECT_EQ(calls.failed.size(), c.refused ? 1u : 0u);
        if (c.refused)
        {
            EXPECT_FALSE(asset->text || asset->bytes || asset->texture) << "nothing outside the folder is read";
            // The refused key is remembered as failed under the url as the caller wrote it, so a
            // repeat is answered from there.
            EXPECT_TRUE(res->IsFailed(c.url, c.path));
        }
        else
            EXPECT_EQ(asset->text.value_or(""), "fine");
        EXPECT_EQ(res->currentCount(), 0);
    }

    // Both urls lead to the picture written in dataDir above, the second by way of the folder "a",
    // so a texture would appear if either were followed.
    for (std::string url : {"../pic.png", "a/../../pic.png"})
    {
        SCOPED_TRACE(url);
        std::shared_ptr<Texture2D> texture;
        std::string failedUrl;
        res->LoadTexture2DFromStreamingAsset(url, [&](const std::shared_ptr<Texture2D>& t) { texture = t; }, false,
                                             true, [&](const std::string& u) { failedUrl = u; });
        // Either callback ends the wait; a texture ends it as well, so that a url that was
        // followed fails on the next check and not by timeout.
        ASSERT_TRUE(RunUntil([&] { return texture || !failedUrl.empty(); }));
        EXPECT_FALSE(texture);
    }
}

// Requests that follow a load in flight must hear back even when the first caller removes the
// record (or the failure) in its own callback, before the followers look at the tables again.
TEST_F(ResTest, FollowersOfALoadHearBackWhenTheFirstCallerRemovesItsResult)
{
    Write(dataDir / "a.txt.bin", "A");
    struct Case
    {
        const char* what;
        std::string url;
        bool loads;
    };
    const Case cases[] = {
        {"loaded record disposed in its callback", "a.txt.bin", true},
        {"failure cleared in its callback", "missing.bin", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        App::ResetWorld();
        ResManager* res = ResManager::Instance();
        int firstCalls = 0;
        // Passed as both callbacks below, so firstCalls counts an answer of either kind and a
        // double answer would show.
        auto removeIt = [&](const AssetPtr& a)
        {
            ++firstCalls;
            if (c.loads)
                ResManager::Instance()->DisposeAsset(a);
            else
                ResManager::Instance()->RemoveFailedAsset(a->url, a->path);
        };
        res->LoadAsset(MakeAsset(c.url, ResAssetType::Text, ResAssetPath::PersistentData), removeIt, removeIt);
        Calls follower;
        auto mine = MakeAsset(c.url, ResAssetType::Text, ResAssetPath::PersistentData);
        // Issued in the same frame, while the first load is in flight, so it waits on that load
        // and looks for the result only after removeIt has taken it away.
        res->LoadAsset(mine, follower.ok(), follower.fail());
        ASSERT_TRUE(RunUntil([&] { return follower.total() > 0; })) << "the follower was never answered";
        // The extra frames would let a second answer to either caller come in, which the exact
        // counts below would expose.
        Frames(3);
        EXPECT_EQ(firstCalls, 1);
        EXPECT_EQ(follower.total(), 1u);
        if (c.loads)
        {
            ASSERT_EQ(follower.loaded.size(), 1u);
            // Disposing a record clears its text, so "A" shows that the follower got a filled
            // record and not the one emptied by the first caller.
            EXPECT_EQ(follower.loaded[0]->text.value_or(""), "A");
        }
        else
            EXPECT_EQ(follower.failed.size(), 1u);
        // However the follower got its answer, no place at the gate and no started load may be
        // left behind.
        EXPECT_EQ(res->currentCount(), 0);
        EXPECT_EQ(res->loadingCount(), 0u);
    }
}
