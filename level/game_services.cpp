#include "level/game_services.h"

namespace services {
namespace {

Analytics silentAnalytics;
OnlineCheck offline;
AchievementEvents noCounters;

Analytics* analyticsService = &silentAnalytics;
OnlineCheck* onlineService = &offline;
AchievementEvents* achievementService = &noCounters;

}  // namespace

Analytics& analytics() { return *analyticsService; }
OnlineCheck& onlineCheck() { return *onlineService; }
AchievementEvents& achievements() { return *achievementService; }

void install(Analytics* service) { analyticsService = service ? service : &silentAnalytics; }
void install(OnlineCheck* service) { onlineService = service ? service : &offline; }
void install(AchievementEvents* service) { achievementService = service ? service : &noCounters; }

}  // namespace services
