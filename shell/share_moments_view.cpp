/*
 * Takes a photo of a chosen target and offers it for sharing, in two chained coroutines. moment
 * moves the camera, grabs a square still, flashes and shows the still in the photo window; framing
 * then cuts the framed area of that drawn window into tempTexture2D. SharePhoto works only once
 * that picture exists, while running_ spans the whole moment and turns a second one away. Sharing,
 * closing by hand and failed captures all end in CloseWindow, which stops the coroutines, drops
 * both pictures and gives the home back.
 */
#include "shell/share_moments_view.h"

#include <cmath>
#include <memory>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/ui_controller.h"

namespace {

void show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->setActive(on);
}

}  // namespace

glm::vec2 ShareMomentsView::roomPhotoPoint(int roomID) {
  static constexpr glm::vec2 kPoints[] = {{4.3f, -1.33f}, {-4.29f, 3.33f}, {8.23f, 2.32f}, {4.39f, 5.25f},
                                          {-2.71f, 8.31f}, {-9.77f, 0.49f}, {-0.94f, -3.92f}};
  // Room ids count from 1: room 3 reads kPoints[2], (8.23, 2.32), while 0 and 8 fall outside the
  // seven points and give the origin.
  if (roomID < 1 || roomID > static_cast<int>(std::size(kPoints))) return glm::vec2(0.f);
  return kPoints[roomID - 1];
}

void ShareMomentsView::start() { UpdatetextView(); }

void ShareMomentsView::UpdatetextView() {
  GameControl* gc = GameControl::Instance();
  // Without consent the photo is still taken and shown, but not shared.
  const bool consent = gc && gc->allowDataCollection();
  show(btnShare, consent);
  if (consent)
    if (engine::Text* t = textButton.get()) t->text = GameControl::inGameTextOrKey("ShareUI");
}

void ShareMomentsView::setTarget(int typeTarget, int targetId) {
  switch (typeTarget) {
    case 4:
    case 5:
      // These two kinds ignore targetId: the camera is expected to stand at its subject already,
      // so only the zoom changes.
      posTargetPhoto = stage->cameraPosition();
      cameraFocusSize = 3.5f;
      typePicture = typeTarget == 4 ? "PERSON_PICTURE" : "CAT_PICTURE";
      break;
    case 6:
      posTargetPhoto = glm::vec3(roomPhotoPoint(targetId), 0.f);
      cameraFocusSize = 3.f;
      typePicture = "ROOM_PICTURE";
      break;
    case 7:
      if (const std::optional<glm::vec3> at = stage->propPosition(targetId)) {
        posTargetPhoto = *at;
      } else {
        engine::log().warn("photo: prop {} is not in the rooms; the photo is taken where the camera is", targetId);
        posTargetPhoto = stage->cameraPosition();
      }
      cameraFocusSize = stage->zoomMin();
      typePicture = "PROP_PICTURE";
      break;
    default:
      typePicture.clear();
      break;
  }
}

void ShareMomentsView::ShareMoment(int typeTarget, int targetId, bool testing) {
  if (running_) {
    engine::log().info("photo: a moment is under way; the photo of kind {} is dropped", typeTarget);
    return;
  }
  running_ = true;
  isTesting = testing;
  setTarget(typeTarget, targetId);
  // Emptied before the coroutine starts, so framed() is false and SharePhoto refuses until the new
  // picture is cut.
  tempTexture2D = {};
  startCoroutine(moment());
}

engine::Routine ShareMomentsView::moment() {
  UIController* ui = uiController.get();
  if (ui) ui->CloseDefaulView();
  if (HomeCharacters* c = ui ? ui->characters() : nullptr) c->AllowUserInteraction(false);
  co_await engine::waitSeconds(0.3f);

  // Reset before the call, because a stage may run the callback at once, as the default one does;
  // a reset afterwards would lose the arrival and wait out the full timeout.
  centred_ = false;
  stage->CenterCamera(glm::vec2(posTargetPhoto), [this] { centred_ = true; });
  const double until = world().timeAsDouble() + kCenterTimeout;
  co_await engine::waitUntil([this, until] { return centred_ || world().timeAsDouble() >= until; });
  if (!centred_) engine::log().warn("photo: the camera did not reach the target; the photo is taken where it is");

  stage->ZoomCamera(cameraFocusSize, 0.5f);
  // Slightly longer than the 0.5 second zoom, and then to the end of the frame, so the capture
  // reads a finished picture at its final size.
  co_await engine::waitSeconds(0.55f);
  co_await engine::endOfFrame{};

  // A square as tall as the screen, centred across it, kept without its
  // alpha (it is opaque): it is held the whole time the photo window shows.
  snapshot_ = {};
  snapshot_.channels = 3;
  const int width = engine::device().screenWidth(), height = engine::device().screenHeight();
  // On a 1920 by 1080 screen the square starts at x = 960 - 540 = 420 and is 1080 wide and high.
  // It is taken before the flash and the window are shown, so neither is in it.
  if (!services::frameCapture().capture(snapshot_, width / 2 - height / 2, 0, height, height)) {
    abandon("snapshot");
    co_return;
  }
  co_await engine::waitSeconds(1.f);

  stage->PlaySound("takePhoto", 1.f);
  show(backgroundView, true);
  flash();
  co_await engine::waitSeconds(0.6f);

  if (engine::Image* preview = previewPhoto.get()) {
    // The whole still, over the preview's rect; its own tint comes back on closing.
    if (!previewTint_) previewTint_ = preview->color;
    // The pixels are moved, not copied, so from here the preview holds the still; CloseWindow lets
    // go of it by resetting the picture.
    preview->picture = std::make_shared<const services::Picture>(std::move(snapshot_));
    preview->color = engine::Color::white;
    preview->gameObject().setActive(true);
  }
  show(photographyContent, true);
  startCoroutine(framing());
}

void ShareMomentsView::flash() {
  engine::Image* panel = panelSnapshot.get();
  if (!panel) return;
  panel->gameObject().setActive(true);
  engine::Tweens& tw = engine::tweens(world());
  engine::Ref<engine::Image> ref(panel);
  // Up and down take 0.2 seconds each, which fits in the 0.6 that moment waits before showing the
  // photo.
  tw.doFade(*panel, 1.f, 0.2f).onComplete([&tw, ref] {
    if (engine::Image* p = ref.get()) tw.doFade(*p, 0.f, 0.2f);
  });
}

engine::Routine ShareMomentsView::framing() {
  // Hidden until the cut is done, so the button cannot be drawn into the shared picture.
  show(btnCloseWindow, false);
  const int width = engine::device().screenWidth(), height = engine::device().screenHeight();
  engine::Rect frame;
  if (engine::RectTransform* photo = panelPhoto.get()) {
    const engine::RectTransform* root = principalRectTransform.get();
    const float rootHeight = root ? root->rect().height : 0.f;
    // Turns layout units into pixels: a root 1080 high on a screen 2160 high, with a frame scaled
    // to 0.5, gives 2 * 0.5 = 1.
    const float scale = rootHeight > 0.f ? static_cast<float>(height) / rootHeight * photo->transform().localScale().y : 1.f;
    frame = photo->rect();
    frame.x *= scale;
    frame.y *= scale;
    frame.width *= scale;
    frame.height *= scale;
  }
  co_await engine::endOfFrame{};
  // The frame's area less a border of 2 pixels on every side.
  const int x = static_cast<int>(frame.x) + width / 2 + 2, y = static_cast<int>(frame.y) + height / 2 + 2;
  const int w = static_cast<int>(frame.width) - 4, h = static_cast<int>(frame.height) - 4;
  // Opaque too, so held without its alpha: it is cut while the still is held.
  tempTexture2D = {};
  tempTexture2D.channels = 3;
  if (w <= 0 || h <= 0 || !services::frameCapture().capture(tempTexture2D, x, y, w, h)) {
    // Whatever a failed capture left is dropped, so framed() cannot report a usable picture.
    tempTexture2D = {};
    abandon("framed picture");
    co_return;
  }
  show(btnCloseWindow, true);
}

void ShareMomentsView::abandon(std::string_view what) {
  engine::log().error("photo: the {} could not be read from the frame; the photo window closes", what);
  // Closing also stops the coroutine that called this, so the callers return right afterwards.
  CloseWindow(false);
}

void ShareMomentsView::SharePhoto() {
  if (!running_ || !framed()) return;
  // The picture goes by pointer and is emptied right after, so the sharing service must be
  // finished with it when it returns.
  const bool shared = services::sharing().TakeSSAndShare(kShareText, true, &tempTexture2D);
  // The shared picture is gone once it was handed on.
  tempTexture2D = {};
  stage->AllowUserCameraInteraction(true);
  // Only shares that succeeded outside a test are reported; the window closes either way.
  if (shared && !isTesting)
    if (GameControl* gc = GameControl::Instance()) gc->GA_Share(typePicture);
  CloseWindow(false);
}

void ShareMomentsView::CloseWindow(bool playButtonSound) {
  if (!running_) return;
  // Cleared first, so a second close returns above and the home state machine is not moved on
  // twice.
  running_ = false;
  // A close can come in the middle of a moment; a coroutine left running would show the photo
  // window again.
  stopAllCoroutines();
  if (playButtonSound) stage->PlaySound("button_click", 0.5f);
  UIController* ui = uiController.get();
  HomeCharacters* characters = ui ? ui->characters() : nullptr;
  if (isTesting && characters) characters->EnableOrDisableCharacters(true);
  if (characters) characters->AllowUserInteraction(true);
  stage->RestartCameraSize();
  tempTexture2D = {};
  snapshot_ = {};
  // The tint is known only once a still was shown; a moment abandoned before that leaves the
  // preview untouched.
  if (engine::Image* preview = previewPhoto.get(); preview && previewTint_) {
    preview->picture.reset();
    preview->color = *previewTint_;
  }
  show(photographyContent, false);
  show(backgroundView, false);
  if (engine::Image* p = panelSnapshot.get()) p->gameObject().setActive(false);
  // A test was not started by the story, so it returns to the default view and leaves the story's
  // state alone.
  if (isTesting) {
    if (ui) ui->OpenDefaultView();
  } else if (HomeStory* s = ui ? ui->story() : nullptr) {
    s->GetNextState(Views::defaultView);
  }
}
