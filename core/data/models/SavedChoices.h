#pragma once
// The saved current tank, drone and chapter must name rows of their tables: a store edited or
// damaged outside the game would otherwise send the battle and the home screen after a model that
// does not exist. Each one that names nothing is set back to its default (the first tank, no drone,
// the first chapter) with one warning, and the repair is saved. Runs once at start-up.
void RepairSavedChoices();
