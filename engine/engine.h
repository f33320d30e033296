#pragma once
// The engine layer's chief header. Start reading at engine/world.h (objects,
// components, the frame and its order), then engine/routine.h (step routines).
//
// Engine API style: namespace `engine`; types PascalCase; functions, methods
// and fields camelCase; weak references are Ref<T>. Game code keeps the
// system's own names.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/world.h"
