#pragma once
// TextLocalization: when created, puts the localised text of key on the text beside it; outside
// Chinese a non-zero enFontSize replaces the scene's font size (English runs longer).
#include <string>

#include "engine/core/Component.h"

class TextLocalization : public engine::Behaviour
{
public:
    std::string key;
    int enFontSize = 0;

    template <class A> void Fields(A& a)
    {
        a("key", key);
        a("enFontSize", enFontSize);
    }

protected:
    void Awake() override;
};
