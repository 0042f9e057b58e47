#pragma once
// Rows of the table "localization": one text key with its Chinese and English texts.
#include <string>

struct LocalizationVO
{
    std::string id;
    std::string zh;
    std::string en;

    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("zh", zh);
        a("en", en);
    }
};
