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
#include "engine/scratch.h"
#include "engine/transform.h"
#include "engine/world.h"

// Modules that take part in the frame or model what a renderer would show.
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/ease.h"
#include "engine/input.h"
#include "engine/instance_pool.h"
#include "engine/itween.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/skeleton.h"
#include "engine/tween.h"
#include "engine/ui.h"

// Device, storage and data helpers.
#include "engine/array_prefs.h"
#include "engine/csv.h"
#include "engine/device.h"
#include "engine/math_util.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/runner.h"
