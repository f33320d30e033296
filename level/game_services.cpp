/*
 * Holds one current implementation of each service the level calls and hands it out by reference.
 * Each pointer starts at a do-nothing default object; install() swaps the pointer and the
 * accessors dereference it, so callers need no null test. The pointers are plain globals without
 * locking and do not own what is installed.
 */
#include "level/game_services.h"

namespace services {
namespace {

Analytics silentAnalytics;
OnlineCheck offline;
AchievementEvents noCounters;
FrameCapture noFrames;
Sharing noSharing;
LevelScreenshot noGrab;

Analytics* analyticsService = &silentAnalytics;
OnlineCheck* onlineService = &offline;
AchievementEvents* achievementService = &noCounters;
FrameCapture* captureService = &noFrames;
Sharing* sharingService = &noSharing;
LevelScreenshot* grabService = &noGrab;

}  // namespace

Analytics& analytics() { return *analyticsService; }
OnlineCheck& onlineCheck() { return *onlineService; }
AchievementEvents& achievements() { return *achievementService; }
FrameCapture& frameCapture() { return *captureService; }
Sharing& sharing() { return *sharingService; }
LevelScreenshot& levelScreenshot() { return *grabService; }

// Installing null before an installed object is destroyed keeps the accessor from returning a
// dangling reference.
void install(Analytics* service) { analyticsService = service ? service : &silentAnalytics; }
void install(OnlineCheck* service) { onlineService = service ? service : &offline; }
void install(AchievementEvents* service) { achievementService = service ? service : &noCounters; }
void install(FrameCapture* service) { captureService = service ? service : &noFrames; }
void install(Sharing* service) { sharingService = service ? service : &noSharing; }
void install(LevelScreenshot* service) { grabService = service ? service : &noGrab; }

}  // namespace services
