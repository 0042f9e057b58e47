#pragma once
// AlertPopCtr: the shared modal dialog (title, message, Yes and No, or a single button) raised with
// one static call. The answer reaches OnCallback once, as the dialog starts closing; the dialog
// then removes its own object. The video variant asks for a rewarded video before it accepts Yes:
// a refusal shows the video-not-ready tip and leaves the dialog open.
//
// Every tween runs on unscaled time, so the dialog works in a paused battle. Buttons take no
// touches until the opening animation has finished, nor once closing has begun.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class AlertPopCtr : public engine::Behaviour
{
public:
    static constexpr const char* kPlainPath = "UI/Comm/AlertPop";
    static constexpr const char* kVideoPath = "UI/Comm/VideoAlertPop";
    static constexpr const char* kParentPath = "/Canvas";

    using Callback = std::function<void(bool)>;

    engine::Ref<engine::Image> mask;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::Image> btnYes;
    engine::Ref<engine::Image> btnNo;
    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Text> txtInfo;
    engine::Ref<engine::Text> txtNo;
    engine::Ref<engine::Text> txtYes;
    bool isVideoAlert = false;
    Callback OnCallback;

    // Null (logged) when "/Canvas" or the template is missing.
    static AlertPopCtr* Show(const std::string& title, const std::string& info, Callback callBack = nullptr,
                             bool isVideoAlert = false);
    // One centred button; an empty btnString keeps the template's label. Reports to nobody.
    static AlertPopCtr* ShowSingleBtn(const std::string& title, const std::string& info,
                                      const std::string& btnString = "");

    bool flag() const { return _flag; }
    // Opening finished and closing not begun.
    bool isShown() const { return _shown && !_closing; }
    bool isClosing() const { return _closing; }

    template <class A> void Fields(A& a)
    {
        a("mask", mask);
        a("container", container);
        a("btnYes", btnYes);
        a("btnNo", btnNo);
        a("txtTitle", txtTitle);
        a("txtInfo", txtInfo);
        a("txtNo", txtNo);
        a("txtYes", txtYes);
        a("isVideoAlert", isVideoAlert);
    }

protected:
    void Start() override;

private:
    static AlertPopCtr* Create(const char* templatePath, const std::string& title, const std::string& info);
    void SetButtonsLive(bool live);
    void OnYes();
    void OnNo();
    void Close();
    static engine::Routine OpenRoutine(engine::Ref<AlertPopCtr> self);
    static engine::Routine CloseRoutine(engine::Ref<AlertPopCtr> self);

    bool _flag = false;
    bool _shown = false;
    bool _closing = false;
};
