/*
 * Renders the whole flat to one PNG without a window: it loads the home scene in a private world,
 * applies the chosen version to the rooms, frames them all with the main camera and paints into a
 * framebuffer. Data folder and preferences are process-wide, so `run` redirects them before the
 * world exists and resets them after it is gone. Failures set `rc` instead of returning, which
 * keeps that cleanup on every such path.
 */
#include "app/rooms_command.h"

#include <unistd.h>

#include <filesystem>
#include <ostream>

#include "app/framebuffer.h"
#include "app/png_writer.h"
#include "app/scene_renderer.h"
#include "engine/camera.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "home/data_manager.h"
#include "home/home_camera.h"
#include "home/rooms/flat.h"
#include "home/rooms/room_utility.h"
#include "scenes/game_scenes.h"
#include "shell/ui_controller.h"

namespace app {
namespace {
constexpr int kWidth = 2400;  ///< pixels of the picture: the whole flat side by side
constexpr int kHeight = 640;
}  // namespace

void RoomsCommand::attach(CLI::App& app) {
  command = app.add_subcommand("rooms", "the room preview: the whole flat in one version, as a picture");
  // `run` uses each value but "empty" as an index into its four-entry `kTypes`, so this list and
  // that array must change together.
  command->add_option("--version", version, "empty, 0 (initial looks), or the design 1, 2 or 3")
      ->check(CLI::IsMember({"empty", "0", "1", "2", "3"}));
  command->add_flag("--floors", floors, "walls and floors change too");
  command->add_option("--screenshot", screenshot, "PNG file to write")->required();
}

int RoomsCommand::run(std::ostream& out, std::ostream& err) const {
  namespace fs = std::filesystem;
  // A fresh story in a folder of its own: the preview touches no saved game.
  const fs::path folder = fs::temp_directory_path() / ("corvalin-rooms-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  DataManager::setDataFolder(folder);
  engine::PreferenceStore store;
  engine::setCurrentPrefs(&store);
  int rc = 0;
  {
    // The world lives only inside this block, so it is destroyed while `store` and the folder
    // still exist.
    engine::device().setScreenSize(kWidth, kHeight);
    engine::World world;
    scenes::registerGameScenes(world);
    world.scenes().loadScene("RoomTest");
    // Half a second of game time in fixed steps, run before the views are closed and the flat is
    // looked up.
    for (int i = 0; i < 30; ++i) world.tick(1.f / 60.f);
    if (UIController* ui = world.findObjectOfType<UIController>()) {
      ui->CloseDialogueView();
      ui->CloseDefaulView();
    }
    RoomUtility* preview = world.findObjectOfType<RoomUtility>();
    CameraControl* camera = world.findObjectOfType<CameraControl>();
    engine::Camera* cam = engine::Camera::main(world);
    if (!preview || !camera || !cam) {
      err << "rooms: the home has no flat\n";
      rc = 1;
    } else {
      static constexpr ActivityType kTypes[] = {ActivityType::RoomX, ActivityType::RoomA, ActivityType::RoomB,
                                                ActivityType::RoomC};
      // "empty" is picked out first because `std::stoi` would throw on it; "2" gives `kTypes[2]`,
      // RoomB.
      preview->activityType = version == "empty" ? ActivityType::EmptyRoom : kTypes[std::stoi(version)];
      preview->changeFloors = floors;
      preview->UpdateRoomItems();
      float width = 0.f;
      for (const flat::RoomPlace& r : flat::rooms()) width += r.width;
      camera->AllowUserCameraInteraction(false);
      cam->setScreenSize(kWidth, kHeight);
      // The size is half the view's height, so the half width wanted, with 0.3 units to spare at
      // each side, is divided by the aspect 2400 / 640 = 3.75. Rooms 20 units wide in all give
      // 10.3 / 3.75, about 2.75.
      cam->orthographicSize = (width / 2.f + 0.3f) * kHeight / kWidth;
      camera->SetCameraPosition({width / 2.f, 1.85f});
      world.tick(1.f / 60.f);
      Framebuffer picture(kWidth, kHeight);
      SceneRenderer().render(world, picture);
      if (!writePng(screenshot, picture)) {
        err << "rooms: " << screenshot << " cannot be written\n";
        rc = 1;
      } else {
        out << "rooms: version " << version << (floors ? " with floors" : "") << " in " << screenshot << "\n";
      }
    }
  }
  engine::setCurrentPrefs(nullptr);
  DataManager::setDataFolder({});
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing; the exit code stays that of the
  // picture.
  fs::remove_all(folder, ec);
  return rc;
}

}  // namespace app
