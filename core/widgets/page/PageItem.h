#pragma once
// Marks a page of a page view with its index, fixed when the view initialises.
#include "engine/core/Component.h"

class PageItem : public engine::Behaviour
{
public:
    int index = 0;

    template <class A> void Fields(A& a) { a("index", index); }
};
