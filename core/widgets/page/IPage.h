#pragma once
// A paged view as its page indicator sees it.
class IPage
{
public:
    virtual ~IPage() = default;
    virtual bool PageIsLoop() = 0;
    virtual void ShowPage(int index) = 0;
};
