#pragma once
// HomeUICtr: the home screen's root controller, one per home scene. Its object carries the home
// screen's canvas, which full-screen home popups switch off while they cover it; popups opened in
// the home scene are created under its object.
#include "core/services/MonoSingleton.h"

class HomeUICtr : public MonoSingleton<HomeUICtr>
{
};
