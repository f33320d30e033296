/*
 * Keeps one process-wide, non-owning pointer; installing replaces it and deletes nothing.
 */
#include "level/scene_fade.h"

namespace {
SceneFade* installedFade = nullptr;
}

SceneFade* SceneFade::installed() { return installedFade; }

void SceneFade::install(SceneFade* fade) { installedFade = fade; }
