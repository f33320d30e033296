// The home's settings, name, calendar, rate, notice and developer windows,
// built into the home canvas and handed to the view controller.
#include <string>
#include <string_view>

#include "economy/badge_promotion.h"
#include "economy/daily_reward_controller.h"
#include "economy/gifts_manager.h"
#include "economy/notifications_system.h"
#include "economy/reset_view.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "home/data_manager.h"
#include "home/state_machine_game.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "scenes/home_scene.h"
#include "shell/notification_manager.h"
#include "shell/rate_us_system.h"
#include "shell/scene_layout.h"
#include "shell/settings_view.h"
#include "shell/ui_controller.h"
#include "story/dialogue_information.h"

namespace home_scene {
namespace {

namespace layout = shell::layout;

namespace palette {
constexpr engine::Color window{0.97f, 0.95f, 0.9f};
constexpr engine::Color dim{0.f, 0.f, 0.f, 0.55f};
constexpr engine::Color action{0.2f, 0.66f, 0.32f};
constexpr engine::Color close{0.78f, 0.3f, 0.26f};
constexpr engine::Color card{1.f, 1.f, 1.f};
// Translucent, so a card's text can still be read under it. The call view reuses this tint for its
// side backgrounds but sets the alpha to 0.
constexpr engine::Color cover{0.45f, 0.45f, 0.5f, 0.8f};
constexpr engine::Color shine{1.f, 0.85f, 0.3f, 0.6f};
// Laid over a whole button to mark it as off or unavailable while its caption stays readable.
constexpr engine::Color mark{0.2f, 0.2f, 0.2f, 0.6f};
constexpr engine::Color field{1.f, 1.f, 1.f};
// Invisible but still a real panel: used for areas that must catch presses without being seen,
// namely a toggle's row, the settings lock and the hidden corner control.
constexpr engine::Color hidden{1.f, 1.f, 1.f, 0.f};
}  // namespace palette

constexpr layout::TextStyle kTitle{30, engine::TextAnchor::MiddleCenter, layout::palette::ink};
constexpr layout::TextStyle kBody{20, engine::TextAnchor::MiddleCenter, layout::palette::ink};
constexpr layout::TextStyle kOnButton{20, engine::TextAnchor::MiddleCenter, layout::palette::onButton};

using layout::band;

using layout::label;
using layout::panel;
using layout::uiObject;

// Overload for body text. It adds to the imported `label`, which takes the style as a fifth
// argument, so leaving the style out selects this one.
engine::Text& label(engine::World& world, const char* name, engine::GameObject& parent, const layout::Place& at) {
  return layout::label(world, name, parent, at, kBody);
}

// The caption becomes a child Text named "Label". Callers that pass an empty caption fetch that
// child with getComponentInChildren and hand it to a component that fills it in later, so the
// label must stay inside the button.
template <class F>
engine::Button& button(engine::World& world, const char* name, engine::GameObject& parent, const layout::Place& at,
                       engine::Color color, const std::string& caption, F&& onClick) {
  engine::GameObject& g = panel(world, name, parent, at, color, layout::Touch::Catch);
  label(world, "Label", g, layout::kFill, kOnButton).text = caption;
  engine::Button& b = g.addComponent<engine::Button>();
  b.onClick.addListener(std::forward<F>(onClick));
  return b;
}

engine::Toggle& toggle(engine::World& world, const char* name, engine::GameObject& parent, const layout::Place& at,
                       const std::string& caption) {
  // The whole row is the press area, caption included; the visible box is only a child of it.
  // Without the invisible catching panel there would be nothing to press beside the box.
  engine::GameObject& g = panel(world, name, parent, at, palette::hidden, layout::Touch::Catch);
  engine::Toggle& t = g.addComponent<engine::Toggle>();
  engine::GameObject& box = uiObject(world, "Box", g, layout::kCheckBoxPlace);
  engine::GameObject& markObject = uiObject(world, "Mark", box, layout::kCheckMarkPlace);
  layout::checkBox(t, box, markObject);
  label(world, "Label", g, layout::kToggleCaptionPlace).text = caption;
  return t;
}

/// The full-screen backdrop and the body of a home window.
struct Frame {
  engine::GameObject& root;
  // The Image on `root` itself, kept apart so that a view can work on the shade's colour. The
  // struct only refers to objects that live in the world and owns none of them.
  engine::Image& backdrop;
  engine::GameObject& body;
};

// The root covers the screen and catches presses, so the home beneath does not react while a
// window is open. The body is its child, so hiding the root hides the whole window. Reading the
// root's Image without a test relies on `panel` having added one.
Frame frame(engine::World& world, const char* name, engine::GameObject& parent, const layout::Place& bodyAt) {
  engine::GameObject& root = panel(world, name, parent, layout::kFill, palette::dim, layout::Touch::Catch);
  engine::GameObject& body = panel(world, "Window", root, bodyAt, palette::window, layout::Touch::Catch);
  return {root, *root.getComponent<engine::Image>(), body};
}

template <class T>
engine::Ref<T> ref(T& t) {
  return engine::Ref<T>(&t);
}

// Fills in a rate system that already exists. Title, message and both captions are left without
// text here, and the system gets a ref to each of them so that it can set the wording.
void buildRate(engine::World& world, engine::GameObject& root, UIController& ui, RateUsSystem& rate) {
  Frame f = frame(world, "RateDialog", root, band(0.35f, 0.65f, 0.1f, 0.9f));
  rate.dialog.reset(&f.root);
  // The system's `dialog` and the controller's `rateView` are the same object, so either of them
  // can open or close it for both.
  ui.rateView.reset(&f.root);
  rate.titleText.reset(&label(world, "Title", f.body, band(0.75f, 0.95f), kTitle));
  rate.messageText.reset(&label(world, "Message", f.body, band(0.4f, 0.72f)));
  engine::Ref<RateUsSystem> r = ref(rate);
  rate.rateText.reset(button(world, "RateButton", f.body, band(0.08f, 0.3f, 0.55f, 0.95f), palette::action, "", [r] {
                        if (RateUsSystem* s = r.get()) s->Rate();
                      }).gameObject().getComponentInChildren<engine::Text>());
  rate.laterText.reset(button(world, "LaterButton", f.body, band(0.08f, 0.3f, 0.05f, 0.45f), palette::close, "", [r] {
                         if (RateUsSystem* s = r.get()) s->Later();
                       }).gameObject().getComponentInChildren<engine::Text>());
  f.root.setActive(false);
}

// Builds the calendar hidden and puts its opener on the header. The gifts manager and the rate
// system must exist already, since the calendar keeps refs to both.
void buildCalendar(engine::World& world, engine::GameObject& root, engine::GameObject& header, GiftsManager& gifts,
                   RateUsSystem& rate) {
  // The shadow is a sibling of the calendar, built before it and so drawn under it. Hiding the
  // calendar does not hide the shadow, which is why the controller gets its own ref to it.
  engine::GameObject& shadow = panel(world, "DailyShadow", root, layout::kFill, palette::dim, layout::Touch::Catch);
  shadow.setActive(false);
  engine::GameObject& object = uiObject(world, "DailyReward", root);
  DailyRewardController& calendar = object.addComponent<DailyRewardController>();
  calendar.gifts = ref(gifts);
  calendar.rateUs = ref(rate);
  // A streak broken by a missed day starts again from the first card.
  calendar.EnableReset = true;
  calendar.panelShadowObject.reset(&shadow);
  engine::GameObject& window = panel(world, "DailyWindow", object, band(0.2f, 0.8f), palette::window, layout::Touch::Catch);
  calendar.DailyWindow.reset(&window);
  calendar.Tittle.reset(&label(world, "Title", window, band(0.88f, 0.98f), kTitle));
  calendar.PlayEveryDay.reset(&label(world, "Info", window, band(0.8f, 0.88f)));
  // The tier's badge in the title's corner.
  engine::GameObject& badgeObject = uiObject(world, "Badge", window, band(0.86f, 0.99f, 0.02f, 0.15f));
  engine::Image& badgeImage = badgeObject.addComponent<engine::Image>();
  badgeImage.raycastTarget = false;
  BadgePromotion& badge = badgeObject.addComponent<BadgePromotion>();
  // Tiers count from 1 but the list from 0, so tier 1's icon is at index 0 and tier t's at t - 1.
  for (int tier = 1; tier <= DailyRewardController::maxLevel; ++tier)
    badge.badgeIcons.push_back("GUI/Badges/Badge" + std::to_string(tier));
  badge.bagdeImage = ref(badgeImage);
  // Cards 0-3 on the upper row, 4-6 below; the seventh card's three gifts share it.
  for (int i = 0; i < DailyRewardController::NumberOfUIElements; ++i) {
    // Rows are split at index 4, and each starts again at 0.025 from the left. Card 3 begins at
    // 0.025 + 3 * 0.235 = 0.73 and ends at 0.955; card 6, third on the lower row, begins at 0.025
    // + 2 * 0.31 = 0.645 and ends at 0.945.
    const bool upper = i < 4;
    const float w = upper ? 0.225f : 0.3f;
    const float left = 0.025f + (upper ? i : i - 4) * (w + 0.01f);
    const layout::Place at = upper ? band(0.5f, 0.78f, left, left + w) : band(0.18f, 0.46f, left, left + w);
    engine::GameObject& card = panel(world, "DayCard", window, at, palette::card);
    const std::size_t c = std::size_t(i);
    calendar.DayText[c].reset(&label(world, "Day", card, band(0.75f, 1.f, 0.f, 1.f)));
    for (int g = 0; g < DailyRewardController::NumberOfGifts; ++g) {
      // Gifts outnumber cards, so quantity labels are indexed by gift and BoxesIndex tells which
      // card each gift is on. Gifts of other cards are skipped here and get their label when their
      // own card comes up.
      if (DailyRewardController::BoxesIndex[std::size_t(g)] != i) continue;
      // Counts on gifts 6, 7 and 8 being those of the seventh card. Gift 7 gets slot 1 and a span
      // of a third, so its label runs from 0.333 to 0.667 of the card's width. Any other card's
      // gift has slot 0 and span 1, the full width.
      const float slot = i == 6 ? static_cast<float>(g - 6) : 0.f;
      const float span = i == 6 ? 1.f / 3.f : 1.f;
      calendar.QuantityText[std::size_t(g)].reset(
          &label(world, "Quantity", card, band(0.2f, 0.7f, slot * span, (slot + 1.f) * span)));
    }
    // Shine and cover are built after the labels, so both tint the text from above, and the cover
    // lies over the shine. Both start hidden, and the controller reaches them by card index.
    engine::GameObject& shine = panel(world, "Shine", card, layout::kFill, palette::shine);
    shine.setActive(false);
    calendar.ShinePanel[c].reset(&shine);
    engine::GameObject& cover = panel(world, "Cover", card, layout::kFill, palette::cover);
    cover.setActive(false);
    calendar.ClaimPanel[c].reset(&cover);
  }
  engine::Ref<DailyRewardController> cal = ref(calendar);
  engine::Button& claim = button(world, "ClaimButton", window, band(0.03f, 0.14f, 0.3f, 0.7f), palette::action, "", [cal] {
    if (DailyRewardController* d = cal.get()) d->Claim();
  });
  calendar.ClaimButton = ref(claim);
  calendar.ClaimText.reset(claim.gameObject().getComponentInChildren<engine::Text>());
  // Window and calendar object are both made inactive, so activating the object alone does not yet
  // show the window.
  window.setActive(false);
  object.setActive(false);
  // The opener is put on the header because the calendar object is inactive and cannot be relied
  // on to open itself. It keeps a ref to the object it has to activate.
  DailyRewardOpener& opener = header.addComponent<DailyRewardOpener>();
  opener.calendar.reset(&object);
}

// Returns the view because the settings window needs a ref to it, so this must run before
// buildSettings.
userNameView& buildName(engine::World& world, engine::GameObject& root, UIController& ui) {
  Frame f = frame(world, "UserNameView", root, band(0.35f, 0.65f, 0.08f, 0.92f));
  userNameView& view = f.root.addComponent<userNameView>();
  view.uiController = ref(ui);
  view.panel = ref(f.backdrop);
  view.window.reset(&f.body);
  view.titleNameView.reset(&label(world, "Title", f.body, band(0.75f, 0.95f), kTitle));
  engine::GameObject& fieldObject = panel(world, "NameField", f.body, band(0.45f, 0.7f), palette::field, layout::Touch::Catch);
  engine::InputField& field = fieldObject.addComponent<engine::InputField>();
  // Text and placeholder share one place on purpose: the input field shows the one or the other.
  field.textComponent.reset(&label(world, "Text", fieldObject, layout::kFill));
  field.placeholder.reset(&label(world, "Placeholder", fieldObject, layout::kFill));
  // The view holds the same placeholder label as the field, so the wording it sets there is what
  // the empty field shows.
  view.placeHolderInput = field.placeholder;
  view.username = ref(field);
  engine::Ref<userNameView> v = ref(view);
  // The new text is not passed on; ChangeValue takes no argument, so the view has to read the
  // field itself.
  field.onValueChanged.addListener([v](const std::string&) {
    if (userNameView* n = v.get()) n->ChangeValue();
  });
  view.saveButton = ref(button(world, "SaveButton", f.body, band(0.08f, 0.35f, 0.3f, 0.7f), palette::action, GameControl::inGameTextOrKey("Ok"), [v] {
    if (userNameView* n = v.get()) n->DoneUpdateName();
  }));
  view.closeButton.reset(&button(world, "CloseButton", f.body, band(0.8f, 0.98f, 0.85f, 0.98f), palette::close, "X", [v] {
                           if (userNameView* n = v.get()) n->CloseView();
                         }).gameObject());
  f.root.setActive(false);
  ui.userNameView.reset(&f.root);
  return view;
}

// Needs the name view already built. `resetPanel` is null outside development builds, and then the
// view's ref to it stays empty.
void buildSettings(engine::World& world, engine::GameObject& root, UIController& ui,
                   userNameView& name, engine::GameObject* resetPanel) {
  Frame f = frame(world, "SettingsView", root, band(0.12f, 0.88f));
  settingsView& s = f.root.addComponent<settingsView>();
  engine::Ref<settingsView> sv = ref(s);
  s.uiController = ref(ui);
  s.nameView = ref(name);
  s.panel = ref(f.backdrop);
  s.window.reset(&f.body);
  if (resetPanel) s.resetView.reset(resetPanel);
  s.titleView.reset(&label(world, "Title", f.body, band(0.9f, 0.98f), kTitle));
  // Rows are counted from the top, 0.065 high with a gap of 0.01. Row 1 spans 0.725 to 0.79 and
  // row 5, the lowest used, 0.425 to 0.49, just above the suggestion line that ends at 0.42. A
  // sixth row would run into that line.
  const auto row = [](int i) { return band(0.8f - 0.075f * i, 0.865f - 0.075f * i); };
  // The same rows cut into two columns, 0.05 to 0.48 and 0.52 to 0.95. It repeats the row
  // arithmetic, so a change to the spacing must be made in both lambdas.
  const auto half = [](int i, bool left) {
    const float b = 0.8f - 0.075f * i;
    return left ? band(b, b + 0.065f, 0.05f, 0.48f) : band(b, b + 0.065f, 0.52f, 0.95f);
  };
  engine::Button& sound = button(world, "SoundButton", f.body, half(0, true), palette::action, GameControl::inGameTextOrKey("Sound"), [sv] {
    if (settingsView* v = sv.get()) v->EnableDisableSounds();
  });
  // The mark is a child that covers the button, so it moves and hides with it. The view switches
  // the mark and not the button, which therefore stays there to be pressed again.
  s.DisableSound.reset(&panel(world, "SoundOff", sound.gameObject(), layout::kFill, palette::mark));
  engine::Button& music = button(world, "MusicButton", f.body, half(0, false), palette::action, GameControl::inGameTextOrKey("Music"), [sv] {
    if (settingsView* v = sv.get()) v->EnableDisableMusic();
  });
  s.DisableMusic.reset(&panel(world, "MusicOff", music.gameObject(), layout::kFill, palette::mark));
  engine::Toggle& notices = toggle(world, "NotificationsToggle", f.body, row(1), GameControl::inGameTextOrKey("Notifications"));
  s.notificationToggle = ref(notices);
  s.notifications_normal.reset(notices.gameObject().getComponentInChildren<engine::Text>());
  // The toggle's new value is dropped; activeNotifications takes no argument and has to find the
  // state itself.
  notices.onValueChanged.addListener([sv](bool) {
    if (settingsView* v = sv.get()) v->activeNotifications();
  });
  // The view reaches the notification system only through these two hooks. Reading goes through a
  // static call and needs no instance.
  s.notificationsActive = [] { return NotificationsSystem::AreNotificationsActivated(); };
  s.setNotificationsActive = [](bool on) {
    // Does nothing when there is no notification system, so switching the toggle is then not
    // passed on to anything.
    if (NotificationsSystem* n = NotificationsSystem::Instance()) n->UpdateNotificationsActiveStatus(on);
  };
  s.languajesText.reset(&label(world, "Language", f.body, row(2)));
  engine::Toggle& english = toggle(world, "EnglishToggle", f.body, half(3, true), "English");
  engine::Toggle& spanish = toggle(world, "SpanishToggle", f.body, half(3, false), "Español");
  s.englishButton = ref(english);
  s.spanishButton = ref(spanish);
  // The index tells the languages apart, 0 for English and 1 for Spanish. The listener also runs
  // when a toggle goes off, so the view must look at `on` and not take each call as a choice.
  english.onValueChanged.addListener([sv](bool on) {
    if (settingsView* v = sv.get()) v->languageToggled(0, on);
  });
  spanish.onValueChanged.addListener([sv](bool on) {
    if (settingsView* v = sv.get()) v->languageToggled(1, on);
  });
  engine::Button& profile = button(world, "EditProfile", f.body, half(4, true), palette::action, "", [sv] {
    if (settingsView* v = sv.get()) v->editProfileView();
  });
  s.profileButton = ref(profile);
  // The button was made with an empty caption; the view sets the wording through this ref to its
  // label.
  s.editProfile_normal.reset(profile.gameObject().getComponentInChildren<engine::Text>());
  s.btnDisableEditProfile.reset(&panel(world, "ProfileDisabled", profile.gameObject(), layout::kFill, palette::mark));
  s.Rate.reset(button(world, "RateButton", f.body, half(4, false), palette::action, "", [sv] {
                 if (settingsView* v = sv.get()) v->rateUSView();
               }).gameObject().getComponentInChildren<engine::Text>());
  engine::Button& services = button(world, "GameServices", f.body, half(5, true), palette::action, GameControl::inGameTextOrKey("Desconnected"), [sv] {
    if (settingsView* v = sv.get()) v->GameCenter();
  });
  // Unlike btnDisableEditProfile, which is only a mark laid over its button, this ref is the whole
  // button. Switching it shows or hides the control itself.
  s.btnDisableGameServices.reset(&services.gameObject());
  s.exitButton.reset(&button(world, "ExitButton", f.body, half(5, false), palette::close, GameControl::inGameTextOrKey("TE_TI_Exit"), [sv] {
                       if (settingsView* v = sv.get()) v->exitGame();
                     }).gameObject());
  // The gift-code entry.
  engine::GameObject& code = uiObject(world, "CodePromo", f.body, band(0.2f, 0.36f));
  s.CodePromo.reset(&code);
  s.codePromoTitleText.reset(&label(world, "Title", code, band(0.7f, 1.f, 0.f, 1.f)));
  engine::GameObject& codeField = panel(world, "CodeField", code, band(0.3f, 0.68f, 0.f, 0.65f), palette::field, layout::Touch::Catch);
  engine::InputField& input = codeField.addComponent<engine::InputField>();
  input.textComponent.reset(&label(world, "Text", codeField, layout::kFill));
  input.placeholder.reset(&label(world, "Placeholder", codeField, layout::kFill));
  s.inputCode = ref(input);
  // `inputCode` is the field component and `inputObject` the panel that carries it; hiding the
  // second hides the field together with its text.
  s.inputObject.reset(&codeField);
  s.checkButton = ref(button(world, "RedeemButton", code, band(0.3f, 0.68f, 0.7f, 1.f), palette::action, GameControl::inGameTextOrKey("Ok"), [sv] {
    if (settingsView* v = sv.get()) v->redeemCode();
  }));
  s.notificationText.reset(&label(world, "Status", code, band(0.f, 0.28f, 0.f, 1.f)));
  // Invisible and catching presses, it blocks the controls built before it while it is active. The
  // close button is built after it, so it stays above the lock and can still be pressed; keep that
  // order.
  engine::GameObject& lock = panel(world, "LockPanel", f.body, layout::kFill, palette::hidden, layout::Touch::Catch);
  lock.setActive(false);
  s.lockPanel.reset(&lock);
  engine::Text& notAvailable = label(world, "NotAvailable", f.body, band(0.13f, 0.19f));
  notAvailable.text = GameControl::inGameTextOrKey("Function not available");
  s.notAvailableFunction = ref(notAvailable);
  s.suggestion.reset(&label(world, "Suggestion", f.body, band(0.36f, 0.42f)));
  s.closeButton.reset(&button(world, "CloseButton", f.body, band(0.02f, 0.1f, 0.3f, 0.7f), palette::close, GameControl::inGameTextOrKey("Close"), [sv] {
                        if (settingsView* v = sv.get()) v->CloseView(false);
                      }).gameObject());
  // Tied to the same constant as the panel it opens: where buildResetView returns null, this
  // control is not built either.
  if (shell::kDevelopmentBuild) {
    // The hidden control: the title's corner, pressed several times.
    panel(world, "ResetViewControl", f.body, band(0.9f, 1.f, 0.f, 0.12f), palette::hidden, layout::Touch::Catch)
        .addComponent<engine::Button>()
        .onClick.addListener([sv] {
          if (settingsView* v = sv.get()) v->OpenResetView();
        });
  }
  f.root.setActive(false);
  ui.settingsView.reset(&f.root);
}

// Returns the hidden panel, or null outside development builds. It must run before buildSettings,
// which takes the pointer, and before the photo window is built, which looks this view up to set
// its `takePhoto` hook.
engine::GameObject* buildResetView(engine::World& world, engine::GameObject& root, DataManager& data,
                                   StateMachineGame& machine) {
  if (!shell::kDevelopmentBuild) return nullptr;
  Frame f = frame(world, "ResetView", root, band(0.1f, 0.9f));
  ResetView& r = f.root.addComponent<ResetView>();
  engine::Ref<ResetView> rv = ref(r);
  engine::Ref<DataManager> d = ref(data);
  engine::Ref<StateMachineGame> m = ref(machine);
  // Stacks the input fields down the left column, 0.08 apart and 0.07 high. "Day", index 3, lies
  // at 0.61 to 0.68. The lambda captures by reference, so it must not be kept beyond this
  // function.
  const auto field = [&](const char* name, int i) -> engine::Ref<engine::InputField> {
    engine::GameObject& g = panel(world, name, f.body, band(0.85f - 0.08f * i, 0.92f - 0.08f * i, 0.05f, 0.45f),
                                  palette::field, layout::Touch::Catch);
    engine::InputField& in = g.addComponent<engine::InputField>();
    in.textComponent.reset(&label(world, "Text", g, layout::kFill));
    return ref(in);
  };
  r.starsInput = field("Stars", 0);
  r.coinsInput = field("Coins", 1);
  r.levelsInput = field("Level", 2);
  r.dayInput = field("Day", 3);
  r.timeInput = field("InfiniteSeconds", 4);
  struct Action {
    const char* caption;
    // A pointer to a member function, so one listener shape serves the whole table. A new action
    // needs only a row in the table, provided its method takes no arguments and returns nothing.
    void (ResetView::*handler)();
  };
  constexpr Action kActions[] = {
      {"Add stars", &ResetView::AddStars},       {"Add coins", &ResetView::AddCoins},
      {"Set level", &ResetView::AddLevel},       {"Set day", &ResetView::UpdateDay},
      {"Infinite lives", &ResetView::EnableInfiniteLives},
      {"Stop infinite", &ResetView::StopInfiniteLives}, {"Add life", &ResetView::AddOneLife},
      {"Spend life", &ResetView::SpendOneLife},  {"Music", &ResetView::EnableDisableMusic},
      {"Sound", &ResetView::EnableDisableSounds}, {"Reset game", &ResetView::ResetGame},
      {"Take photo", &ResetView::TakePhoto},     {"Line ids", &ResetView::ShowIDDialogue},
  };
  int i = 0;
  for (const Action& a : kActions) {
    // Thirteen actions just fit: the last, index 12, lies at 0.01 to 0.07. A fourteenth would
    // start at -0.06, below the window body, so a longer table needs a smaller step.
    const float b = 0.85f - 0.07f * static_cast<float>(i);
    // The handler is copied into the listener. Capturing `a` by reference would leave it pointing
    // into a table that is gone once this function returns.
    button(world, "Action", f.body, band(b, b + 0.06f, 0.5f, 0.95f), palette::action, a.caption, [rv, h = a.handler] {
      if (ResetView* v = rv.get()) (v->*h)();
    });
    ++i;
  }
  button(world, "CloseButton", f.body, band(0.02f, 0.08f, 0.05f, 0.45f), palette::close, "Close", [rv] {
    if (ResetView* v = rv.get()) v->closeView();
  });
  // A frame inside the frame, built last so that its backdrop lies over the action buttons and
  // takes their presses while the question is up. Being a child of the reset view, it disappears
  // with it.
  Frame confirm = frame(world, "ConfirmReset", f.root, band(0.4f, 0.6f, 0.1f, 0.9f));
  label(world, "Question", confirm.body, band(0.55f, 0.95f)).text = "Reset all progress?";
  button(world, "Yes", confirm.body, band(0.08f, 0.45f, 0.55f, 0.95f), palette::close, "Reset", [rv] {
    if (ResetView* v = rv.get()) v->ConfirmResetGame();
  });
  button(world, "No", confirm.body, band(0.08f, 0.45f, 0.05f, 0.45f), palette::action, "Cancel", [rv] {
    if (ResetView* v = rv.get()) v->CancelResetGame();
  });
  r.confirmReset.reset(&confirm.root);
  // The view changes the game only through hooks like this one, each testing its Ref first, so a
  // missing data manager or state machine turns the action into nothing.
  r.addStars = [d](int n) {
    if (DataManager* dm = d.get()) dm->UpdateStarsWon(n);
  };
  // Writes the stored star count directly, without the data manager that the neighbouring hooks go
  // through.
  r.deleteStars = [] { engine::prefs().setInt("starsWon", 0); };
  r.addCoins = [d](int n) {
    if (DataManager* dm = d.get()) dm->UpdateCoins(n);
  };
  r.updateDay = [d](int n) {
    if (DataManager* dm = d.get()) dm->UpdateDay(n);
  };
  // Unlocks nothing itself: it sends the state machine to the dialogue state.
  r.unlockProps = [m] {
    if (StateMachineGame* s = m.get()) s->NextState(States::dialogue);
  };
  r.resetStory = [d] {
    if (DataManager* dm = d.get()) dm->ResetStory();
  };
  // Walks from the state machine to the UI controller, then to the dialogue object and its
  // DialogueInformation. Each link may be missing, and the first null ends the walk without an
  // effect. The lookup happens at the press, so the dialogue may be set up after this panel.
  r.showID = [m] {
    StateMachineGame* s = m.get();
    UIController* ui = s ? s->uiController.get() : nullptr;
    engine::GameObject* g = ui ? ui->dialogueManager.get() : nullptr;
    if (DialogueInformation* w = g ? g->getComponent<DialogueInformation>() : nullptr) w->ShowIDDialogue();
  };
  f.root.setActive(false);
  return &f.root;
}

/// The frame of a story call: a white line and a background on each side,
/// and a message background for a text message.
void buildCallView(engine::World& world, engine::GameObject& root, UIController& ui) {
  engine::GameObject& overlay = uiObject(world, "CallView", root);
  CallView& call = overlay.addComponent<CallView>();
  // Runs once for each side. The choice of field by `left` must match the choice of band, or a
  // part would be moved on the wrong half of the screen.
  for (const bool left : {true, false}) {
    const layout::Place side = left ? band(0.3f, 0.7f, 0.f, 0.04f) : band(0.3f, 0.7f, 0.96f, 1.f);
    engine::GameObject& back = panel(world, left ? "CallBackLeft" : "CallBackRight", overlay,
                                     left ? band(0.3f, 0.7f, 0.f, 0.5f) : band(0.3f, 0.7f, 0.5f, 1.f), palette::cover);
    // Keeps the cover's grey but starts it fully transparent, so the background is active and
    // unseen until its alpha is raised.
    back.getComponent<engine::Image>()->color.a = 0.f;
    (left ? call.backgroundLeft : call.backgoundRight).reset(back.getComponent<engine::Image>());
    engine::GameObject& line = panel(world, left ? "WhiteLineL" : "WhiteLineR", overlay, side, palette::card);
    // Hidden by scale and not by inactivity, so the line can be grown from nothing. The message
    // background below is hidden the third way, by being inactive, so each part needs its own way
    // of being shown.
    line.transform().setLocalScale(glm::vec3(0.f));
    (left ? call.whiteLineL : call.whiteLineR).reset(&line);
    engine::GameObject& message = panel(world, left ? "MessBackLeft" : "MessBackRight", overlay,
                                        left ? band(0.32f, 0.5f, 0.05f, 0.45f) : band(0.32f, 0.5f, 0.55f, 0.95f), palette::card);
    message.setActive(false);
    (left ? call.MessBackLeft : call.MessBackRight).reset(&message);
  }
  overlay.setActive(false);
  ui.callView.reset(&overlay);
}

}  // namespace

// The order of the builders follows what they hand on: the rate system goes to the calendar, and
// the name view and the reset panel go to the settings. Windows built later also lie over earlier
// ones under the same root.
void buildHomeWindows(engine::World& world, engine::GameObject& root, UIController& ui, DataManager& data,
                      StateMachineGame& machine) {
  engine::GameObject* header = ui.defaultWindow.get();
  // Without a header none of the windows is built and the notice gets no button either, as the
  // calendar's opener has nowhere to go.
  if (!header) return;
  GiftsManager* gifts = GiftsManager::Instance();
  // An existing gifts manager is reused, and a new one is made only when there is none, so two do
  // not compete. It is created without a parent and so does not hang from the home's canvas.
  if (!gifts) gifts = &world.createObject("GiftsManager").addComponent<GiftsManager>();
  // Made before its own dialog, because the calendar needs a ref to it first. buildRate attaches
  // the dialog and its texts afterwards.
  RateUsSystem& rate = world.createObject("RateUsSystem").addComponent<RateUsSystem>();
  buildCalendar(world, root, *header, *gifts, rate);
  userNameView& name = buildName(world, root, ui);
  engine::GameObject* resetPanel = buildResetView(world, root, data, machine);
  buildSettings(world, root, ui, name, resetPanel);
  buildRate(world, root, ui, rate);
  buildCallView(world, root, ui);

  // The not-enough-stars notice: its "Play now" and Back.
  if (engine::GameObject* notice = ui.NotificationView.get()) {
    // The notice object comes ready from the controller; only its behaviour and the button are
    // added here. When the controller has no notice, this step is skipped and the other windows
    // are unaffected.
    NotificationManager& n = notice->addComponent<NotificationManager>();
    n.uiController = ref(ui);
    n.panel.reset(notice->getComponent<engine::Image>());
    engine::Ref<NotificationManager> nm = ref(n);
    button(world, "PlayNow", *notice, band(0.3f, 0.36f, 0.3f, 0.7f), palette::action, GameControl::inGameTextOrKey("PlayNow"), [nm] {
      if (NotificationManager* v = nm.get()) v->playView();
    });
  }
}

}  // namespace home_scene
