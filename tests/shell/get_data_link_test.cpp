// Launch extras from another app: shown as plain text in development builds,
// ignored in shipped ones, and a launch without them changes nothing.
#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "shell/services/get_data_link.h"

namespace {

// Sets launch extras on the global device, builds a label with the link component and checks the
// label's text after one frame. The label changes only when the build is marked as development and
// the extra is present; otherwise it keeps "before".
struct LinkCase {
  const char* name;
  bool development;
  bool withExtra;
  const char* shown;
};

class GetDataLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(GetDataLinkTest, ShowsTheExtraAsPlainTextInDevelopmentBuildsOnly) {
  const LinkCase& c = GetParam();
  if (c.withExtra)
    engine::device().setLaunchExtras({{"namestring", "<color=red>Ana</color>\nx"}});
  else
    engine::device().setLaunchExtras({});
  engine::World world;
  engine::GameObject& g = world.createObject("Link");
  engine::Text& label = g.addComponent<engine::Text>();
  label.text = "before";
  shell::GetDataLink& link = g.addComponent<shell::GetDataLink>();
  link.developmentBuild = c.development;
  link.text.reset(&label);
  // A frame of zero length is enough: the text depends on the component having run, not on time
  // passing.
  world.tick(0.f);
  EXPECT_EQ(label.text, c.shown);
  if (c.development && c.withExtra) {
    // With rich text off, the color tag appears as typed characters instead of styling the label.
    EXPECT_FALSE(label.richText);
  }
  // The device outlives the test, so the extras are emptied for whatever runs next.
  engine::device().setLaunchExtras({});
}

INSTANTIATE_TEST_SUITE_P(Launches, GetDataLinkTest,
                         ::testing::Values(LinkCase{"Development", true, true, "<color=red>Ana</color> x"},
                                           LinkCase{"Shipped", false, true, "before"},
                                           LinkCase{"NoExtra", true, false, "before"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
