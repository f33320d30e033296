#include "app/text_painter.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tables/gui_texts.h"
#include "tables/in_game_texts.h"

namespace {

using app::Rgba8;
using app::RichRun;

struct Language {
  const char* name;
  tables::TextList (*gui)();
  tables::TextList (*inGame)();
};

const Language kLanguages[] = {
    {"es", tables::guiTextRowsES, tables::inGameTextRowsES},
    {"eng", tables::guiTextRowsENG, tables::inGameTextRowsENG},
    {"ru", tables::guiTextRowsRU, tables::inGameTextRowsRU},
    {"fr", tables::guiTextRowsFR, tables::inGameTextRowsFR},
    {"pr", tables::guiTextRowsPR, tables::inGameTextRowsPR},
    {"it", tables::guiTextRowsIT, tables::inGameTextRowsIT},
    {"de", tables::guiTextRowsDE, tables::inGameTextRowsDE},
    {"zh", tables::guiTextRowsZH, tables::inGameTextRowsZH},
    {"hi", tables::guiTextRowsHI, tables::inGameTextRowsHI},
    {"jap", tables::guiTextRowsJAP, tables::inGameTextRowsJAP},
    {"cor", tables::guiTextRowsCOR, tables::inGameTextRowsCOR},
};

int opaquePixels(const app::PixelImage& image) {
  int n = 0;
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) n += image.rgba[i] > 128 ? 1 : 0;
  return n;
}

class TextPainterTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!painter.available()) GTEST_SKIP() << "no font on this machine; scripts/setup.sh installs them";
  }
  const app::PixelImage* draw(std::string_view text, bool rich = false, int wrap = 0) {
    app::TextRequest r;
    r.text = text;
    r.richText = rich;
    r.pixelSize = 32;
    r.wrapWidth = wrap;
    return painter.render(r, ++frame);
  }
  app::TextPainter painter;
  std::uint64_t frame = 0;
};

// Every text of every table, in its script, has a glyph in some font of the chain.
TEST_F(TextPainterTest, EveryTextOfEveryLanguageHasItsGlyphs) {
  std::vector<RichRun> runs;
  for (const Language& language : kLanguages) {
    std::vector<tables::TextList> lists = {language.gui()};
    if (language.inGame) lists.push_back(language.inGame());
    for (const tables::TextList& rows : lists) {
      ASSERT_FALSE(rows.empty()) << language.name;
      for (const tables::TextEntry& row : rows) {
        app::parseRichText(row.text, runs);
        for (const RichRun& run : runs) {
          const char32_t missing = painter.missingGlyph(run.text);
          EXPECT_EQ(missing, 0u) << language.name << " '" << row.key << "': U+" << std::hex
                                 << static_cast<unsigned>(missing);
        }
      }
    }
    // One line of the language draws as glyphs, not as nothing.
    const tables::TextEntry& first = language.gui().front();
    const app::PixelImage* image = draw(first.text, true);
    ASSERT_NE(image, nullptr) << language.name << " '" << first.text << "'";
    EXPECT_GT(opaquePixels(*image), 20) << language.name;
  }
  EXPECT_EQ(painter.missingGlyph("\xEF\xBF\xBF"), U'\xFFFF');  // a non-character no font has
}

// A text not yet drawn is bounded from above: whatever it is drawn as, in any
// script, broken at every blank, sized by tags or standing in for a moving
// size, is never taller, so a capture that skips what cannot reach its cut
// drops nothing it keeps.
TEST_F(TextPainterTest, NoDrawingIsTallerThanTheTextsBound) {
  const auto drawnWithin = [&](const app::TextRequest& r, const std::string& what) {
    float scale = 1.f;
    const app::PixelImage* image = painter.render(r, ++frame, scale);
    if (!image) return;
    EXPECT_LE(static_cast<float>(image->height) * scale, app::tallestText(r)) << what;
  };
  for (const Language& language : kLanguages) {
    const tables::TextList rows = language.gui();
    for (std::size_t k = 0; k < rows.size() && k < 40; ++k)
      for (const int wrap : {0, 1}) {
        app::TextRequest r;
        r.text = rows[k].text;
        r.richText = true;
        r.pixelSize = 24;
        r.pixelsPerPoint = 24.f / 30.f;
        r.wrapWidth = wrap;
        drawnWithin(r, std::string(language.name) + " '" + std::string(rows[k].key) + "' wrap " + std::to_string(wrap));
      }
  }
  struct Case {
    const char* text;
    int pixels;
    bool bold, italic;
  };
  const Case cases[] = {
      {"one two three four five", 30, false, false},
      {"a\n\n\nb\n", 30, false, false},
      {"<size=200>Big</size> small <size=5>tiny</size>", 20, false, false},
      {"<b><i>Bold words\nand more</i></b>", 40, true, true},
      {"\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA4\xBF \xE0\xA4\xB9\xE0\xA5\x88\xE0\xA4\x82", 48, false, false},
      {"\xE3\x83\xAC\xE3\x83\x99\xE3\x83\xAB\xE3\x82\x92\xE3\x82\xAF", 48, false, false},
      {"\xE2\x98\x85 \xE2\x99\xA5", 60, false, false},
      {"Wide", 300, false, false},
  };
  for (const Case& c : cases)
    for (const int wrap : {0, 1}) {
      app::TextRequest r;
      r.text = c.text;
      r.richText = true;
      r.pixelSize = c.pixels;
      r.pixelsPerPoint = static_cast<float>(c.pixels) / 20.f;
      r.bold = c.bold;
      r.italic = c.italic;
      r.wrapWidth = wrap;
      drawnWithin(r, std::string(c.text) + " wrap " + std::to_string(wrap));
    }
  // A size moving up and down, stood in for by drawings of other sizes.
  for (const int pixels : {20, 22, 30, 41, 44, 28, 27, 60, 66, 40}) {
    app::TextRequest r;
    r.text = "Objectives met";
    r.pixelSize = pixels;
    r.pixelsPerPoint = static_cast<float>(pixels) / 10.f;
    r.wrapWidth = pixels * 3;
    r.sizeMoving = true;
    drawnWithin(r, "moving " + std::to_string(pixels));
  }
  // Stood in for by the same text drawn for a label of other points, whose
  // size tags came out far larger.
  app::TextRequest still;
  still.text = "<size=90>Tall</size> words";
  still.richText = true;
  still.pixelSize = 20;
  still.pixelsPerPoint = 2.f;
  drawnWithin(still, "tags at 180 pixels");
  app::TextRequest moving = still;
  moving.pixelSize = 21;
  moving.pixelsPerPoint = 0.2f;
  moving.sizeMoving = true;
  drawnWithin(moving, "moving, tags at 18 pixels");
}

TEST_F(TextPainterTest, DevanagariIsShapedIntoConjuncts) {
  // Ka, virama, ssa join into one conjunct, narrower than the three apart.
  const app::PixelImage* joined = draw("\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7");
  ASSERT_NE(joined, nullptr);
  const int joinedWidth = joined->width;
  int apart = 0;
  for (const char* part : {"\xE0\xA4\x95", "\xE0\xA5\x8D", "\xE0\xA4\xB7"}) {
    const app::PixelImage* image = draw(part);
    ASSERT_NE(image, nullptr) << part;
    apart += image->width;
  }
  EXPECT_LT(joinedWidth, apart - 4);
}

TEST_F(TextPainterTest, ColourAndSizeTagsAreDrawn) {
  const app::PixelImage* plain = draw("ab red");
  ASSERT_NE(plain, nullptr);
  const int plainHeight = plain->height;
  const app::PixelImage* coloured = draw("ab <color=#ff0000>red</color>", true);
  ASSERT_NE(coloured, nullptr);
  int red = 0, white = 0;
  for (std::size_t i = 0; i + 3 < coloured->rgba.size(); i += 4) {
    const std::uint8_t* p = &coloured->rgba[i];
    if (p[3] < 200) continue;
    red += p[0] > 200 && p[1] < 40 && p[2] < 40 ? 1 : 0;
    white += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
  }
  EXPECT_GT(red, 20);
  EXPECT_GT(white, 20);
  EXPECT_EQ(coloured->height, plainHeight);
  const app::PixelImage* big = draw("ab <size=64>red</size>", true);
  ASSERT_NE(big, nullptr);
  EXPECT_GT(big->height, plainHeight * 3 / 2);
}

TEST_F(TextPainterTest, LinesBreakAtBlanksAndBetweenEastAsianCharacters) {
  const app::PixelImage* one = draw("word word word");
  ASSERT_NE(one, nullptr);
  const int lineHeight = one->height;
  const int oneWidth = one->width;
  const app::PixelImage* wrapped = draw("word word word", false, oneWidth / 2);
  ASSERT_NE(wrapped, nullptr);
  EXPECT_GE(wrapped->height, lineHeight * 2);
  EXPECT_LE(wrapped->width, oneWidth / 2);
  // Japanese has no blanks, yet wraps.
  const char* japanese = "\xE3\x83\xAC\xE3\x83\x99\xE3\x83\xAB\xE3\x82\x92\xE3\x82\xAF\xE3\x83\xAA\xE3\x82\xA2";
  const app::PixelImage* line = draw(japanese);
  ASSERT_NE(line, nullptr);
  const int japaneseWidth = line->width;
  const app::PixelImage* broken = draw(japanese, false, japaneseWidth / 2);
  ASSERT_NE(broken, nullptr);
  EXPECT_GE(broken->height, line->height * 2);
  // An explicit break always counts.
  const app::PixelImage* two = draw("a\nb");
  ASSERT_NE(two, nullptr);
  EXPECT_GE(two->height, lineHeight * 2);
}

TEST(RichTextTest, TagsSplitTheTextIntoRunsOfTheirLook) {
  struct Expected {
    std::string text;
    bool bold;
    bool hasColor;
    Rgba8 color;
    float points;
  };
  struct Case {
    const char* in;
    std::vector<Expected> runs;
  };
  const Rgba8 red{255, 0, 0, 255};
  const Rgba8 none{};
  const Case cases[] = {
      {"plain", {{"plain", false, false, none, 0.f}}},
      {"a <b>b</b> c", {{"a ", false, false, none, 0.f}, {"b", true, false, none, 0.f}, {" c", false, false, none, 0.f}}},
      {"<color=#ff0000>r<size=40>R</size></color>!",
       {{"r", false, true, red, 0.f}, {"R", false, true, red, 40.f}, {"!", false, false, none, 0.f}}},
      {"<COLOR=red>x</COLOR>", {{"x", false, true, red, 0.f}}},
      // Unknown tags and stray brackets are text; an unreadable colour changes nothing.
      {"3 < 4 <x>y</x>", {{"3 < 4 <x>y</x>", false, false, none, 0.f}}},
      {"<color=nonsense>z</color>", {{"z", false, false, none, 0.f}}},
      {"<b>open", {{"open", true, false, none, 0.f}}},
      {"", {}},
  };
  std::vector<RichRun> runs;
  for (const Case& c : cases) {
    app::parseRichText(c.in, runs);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.in;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text) << c.in;
      EXPECT_EQ(runs[i].bold, c.runs[i].bold) << c.in;
      EXPECT_EQ(runs[i].hasColor, c.runs[i].hasColor) << c.in;
      if (c.runs[i].hasColor) {
        EXPECT_EQ(runs[i].color, c.runs[i].color) << c.in;
      }
      EXPECT_EQ(runs[i].points, c.runs[i].points) << c.in;
    }
  }
}

// A text whose size moves (a tween scaling it) is given a near drawing,
// scaled, instead of a drawing at every size it passes; once its size holds,
// it is drawn at that size.
TEST_F(TextPainterTest, AMovingSizeIsStoodInForByANearDrawingUntilItHolds) {
  struct Step {
    int size;
    bool moving;
    int wrap;
    const char* drawing;  ///< the name of the drawing given; a new name is a new drawing
    float scale;
  };
  const Step steps[] = {
      {20, false, 0, "a", 1.f},          // held: drawn at its size
      {21, true, 0, "a", 21.f / 20.f},   // a little larger: stood in for
      {30, true, 0, "b", 30.f / 45.f},   // growing past it: drawn ahead, at half as large again
      {40, true, 0, "b", 40.f / 45.f},   // still under the drawing ahead
      {26, true, 0, "c", 1.f},           // shrunk far below it: drawn at its size
      {40, false, 0, "d", 1.f},          // held again: drawn at its size
      {40, false, 300, "e", 1.f},        // wrapped at 300
      {42, true, 315, "e", 42.f / 40.f}, // the wrap grows with it: the breaks fall alike
      {41, true, 150, "f", 41.f / 62.f}, // the wrap does not: drawn anew, ahead
  };
  std::map<std::string, const app::PixelImage*> drawings;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.size << (step.moving ? " moving" : " held") << " wrap " << step.wrap);
    app::TextRequest r;
    r.text = "Objectives";
    r.pixelSize = step.size;
    r.pixelsPerPoint = static_cast<float>(step.size) / 10.f;
    r.wrapWidth = step.wrap;
    r.sizeMoving = step.moving;
    float scale = 0.f;
    const app::PixelImage* image = painter.render(r, ++frame, scale);
    ASSERT_NE(image, nullptr);
    EXPECT_NEAR(scale, step.scale, 1e-4f);
    const auto [it, fresh] = drawings.try_emplace(step.drawing, image);
    EXPECT_EQ(it->second, image) << "a stand-in is the drawing named " << step.drawing;
    if (fresh) {
      for (const auto& [name, other] : drawings) {
        if (name != step.drawing) {
          EXPECT_NE(other, image) << "drawing " << step.drawing << " is " << name;
        }
      }
    }
    // Whatever stands in shows about the size asked.
    app::TextPainter exact;
    app::TextRequest held = r;
    held.sizeMoving = false;
    const app::PixelImage* asked = exact.render(held, 1);
    ASSERT_NE(asked, nullptr);
    EXPECT_NEAR(static_cast<float>(image->height) * scale, static_cast<float>(asked->height),
                0.12f * static_cast<float>(asked->height));
  }
}

TEST(RichTextTest, ColourValuesReadInEveryForm) {
  struct Case {
    const char* in;
    bool ok;
    Rgba8 out;
  };
  const Case cases[] = {
      {"#ff8000", true, {255, 128, 0, 255}}, {"#ff800080", true, {255, 128, 0, 128}}, {"#f80", true, {255, 136, 0, 255}},
      {"\"#00ff00\"", true, {0, 255, 0, 255}}, {"Yellow", true, {255, 255, 0, 255}},   {"#ff80", true, {255, 255, 136, 0}},
      {"#12345", false, {}},                   {"#gg0000", false, {}},                  {"", false, {}},
  };
  for (const Case& c : cases) {
    Rgba8 out{1, 2, 3, 4};
    EXPECT_EQ(app::parseTagColor(c.in, out), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(out, c.out) << c.in;
    }
  }
}

// The kept fonts are told their look once, when opened: a look lost there
// would draw every bold or slanted text plain.
TEST_F(TextPainterTest, BoldAndItalicTextsAreDrawnInTheirLook) {
  const auto drawLook = [&](bool bold, bool italic) {
    app::TextRequest r;
    r.text = "Moves";
    r.pixelSize = 40;
    r.bold = bold;
    r.italic = italic;
    const app::PixelImage* image = painter.render(r, ++frame);
    return image ? *image : app::PixelImage{};
  };
  const app::PixelImage plain = drawLook(false, false);
  const app::PixelImage bold = drawLook(true, false);
  const app::PixelImage italic = drawLook(false, true);
  ASSERT_GT(opaquePixels(plain), 0);
  EXPECT_GT(opaquePixels(bold), opaquePixels(plain) * 11 / 10) << "bold strokes are wider";
  EXPECT_GT(opaquePixels(italic), 0);
  EXPECT_FALSE(italic.width == plain.width && italic.rgba == plain.rgba) << "italic slants its strokes";
}

// One painter draws texts of many sizes, looks and scripts in a row, as a
// level's counters and pulsing labels do; each must be the very picture a
// painter that draws it first makes.
TEST_F(TextPainterTest, ATextDrawnAfterOthersOfOtherSizesIsTheNewPaintersPicture) {
  struct Case {
    const char* text;
    int size;
    bool moving = false;
    bool rich = false;
    bool bold = false;
    bool italic = false;
  };
  const Case cases[] = {
      {"20", 92},
      {"X 2", 12, true},
      {"X 12", 13, true},
      {"X 24", 26, true},
      {"19", 92},  // back to a size the font had before
      {"Moves", 40},
      {"Moves", 40, false, false, true},  // bold: a look of its own
      {"Moves", 64, false, false, true},  // bold's widening follows the size
      {"Moves", 64, false, false, false, true},
      {"Level 5", 18, false, false, false, true},
      {"Level 5", 41},
      {"ab <size=64>cd</size> ef <size=12>gh</size>", 24, false, true},  // sizes change within the text
      {"18", 92},
      {"\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa4\xb0", 30},  // another font of the chain
      {"\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa4\xb0 2", 44},
      {"\xe6\x9c\x88\xe6\x9b\x9c", 33},
      {"17", 7},
      {"17!", 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " at " << c.size << (c.moving ? " moving" : "")
                                    << (c.bold ? " bold" : "") << (c.italic ? " italic" : ""));
    app::TextRequest r;
    r.text = c.text;
    r.richText = c.rich;
    r.pixelSize = c.size;
    r.pixelsPerPoint = static_cast<float>(c.size) / 10.f;
    r.sizeMoving = c.moving;
    r.bold = c.bold;
    r.italic = c.italic;
    float scale = 0.f;
    const app::PixelImage* drawn = painter.render(r, ++frame, scale);
    app::TextPainter fresh;
    float freshScale = 0.f;
    const app::PixelImage* first = fresh.render(r, 1, freshScale);
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(scale, freshScale);
    ASSERT_EQ(drawn->width, first->width);
    ASSERT_EQ(drawn->height, first->height);
    EXPECT_TRUE(drawn->rgba == first->rgba) << "the pixels differ";
    EXPECT_GT(opaquePixels(*drawn), 0);
  }
}

}  // namespace
