// The room persons' lines and their families.
#include "tables/npc_dialogs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace tables {
namespace {

// One expected row: a key with its Spanish and its English text. Both languages share the key, so
// a single list serves to check npcDialogRowsES and npcDialogRowsENG side by side. The views point
// at string literals, which live as long as the program, so nothing has to be copied.
struct Line {
  std::string_view key;
  std::string_view es;
  std::string_view en;
};

// Typos and the placeholders are part of the lines.
constexpr Line lines[] = {
    {"UserPhrase_1", "¡Hola (user)! ¿Continuamos remodelando?",
     "Hey (user)! Should we carry on remodeling?"},
    {"UserPhrase_2", "Me gusta mucho que empezamos desde temprano.",
     "I'm so glad that we started early."},
    {"UserPhrase_3", "¿(user), Crees que vayamos a conocer muchas más ciudades?",
     "(user) do you think that we're gonna get to know more cities?"},
    {"UserPhrase_4", "¿Te acuerdo de cuando comenzamos a trabajar juntos (user)?",
     "(user) do you remember when we started working together?"},
    {"UserPhrase_5", "Había pensado en venir a esta ciudad antes. ¡Es bella!",
     "I thought about coming to this city before. It's beautiful!"},
    {"UserPhrase_6", "Me pregunto, ¿a dónde iremos después?", "I wonder, where will we go next?"},
    {"UserPhrase_7", "Deberíamos hacer un álbum de recuerdo. La vista aquí es bella.",
     "We should make a photo memory album. The view here is lovely."},
    {"UserPhrase_8", "¿Hay alguna ciudad que tú quieras conocer (user)?",
     "(user), Is there any city that you wanna go to?"},
    {"ReturnGame_W_1", "Ese estuvo difícil, pero lo logramos.", "That was hard, but we did it."},
    {"ReturnGame_W_2", "¡Qué manera de jugar (user)! Impresionante.",
     "(user), Great play! Amazing."},
    {"ReturnGame_W_3", "¡Increíble! Yo no veía como solucionarlo.",
     "Incredible! I couldn't see how to figure it out"},
    {"ReturnGame_W_4", "¡Eso ha sido muy divertido!", "That was super fun."},
    {"ReturnGame_W_5", "¿Te divertiste (user)?", "(user), Did you have fun?"},
    {"ReturnGame_W_6", "¡Qué buen combo!", "Nice combo!"},
    {"ReturnGame_L_1", "Ay, no. Me habría gustado ayudarte más.",
     "Oh, no. I would've liked to have helped you more"},
    {"ReturnGame_L_2", "Oh, que mal. Deberíamos intentarlo otra vez", "Too bad. Let's try again."},
    {"ReturnGame_L_3", "¿Quieres intentarlo de nuevo (user)? ¡Es un gran reto!",
     "Do you want to try again (user)? It's a big challenge!"},
    {"AboutNPC_1", "Me pregunto que estará haciendo (npc)", "I wonder what (npc)'s doing?"},
    {"AboutNPC_2", "Espero que (npc) no se haya enfermado", "I hope that (npc) hasn't got sick"},
    {"AboutNPC_3", "Recuerdo que (npc) es excelente en los juegos de estrategia.",
     "I remember that (npc) is great at strategy games."},
    {"AboutNPC_4", "Creo que (npc) tenía muchos admiradores cuando era más joven.",
     "I think that (npc) had lots of admirers before"},
    {"AboutNPC_5", "(npc) es genial. Espero poder consevar mucho tiempo su amistad.",
     "(npc) is great. I hope that we can be friends for a long time."},
    {"AboutNPC_6", "Curioso, en los comentarios de las fotos hablan mucho de (npc).",
     "That's funny, in the photo comments, they talk a lot about (npc)"},
    {"AboutNPC_7", "Sería genial poder tomar un café con (npc).",
     "It would be great to have a coffee with (npc)"},
    {"AboutNPC_8", "(npc) no lo dice mucho, ¡pero le gusta competir!",
     "(npc) doesn't say it much, but I feel the competitive spirit"},
    {"TapOnObject_BR_1", "Supongo que esto estuvo de moda alguna vez...",
     "I guess that was the fashion at some point..."},
    {"TapOnObject_BR_2", "¡Tengo una buena idea para cambiar esto!",
     "I've got a good idea that could change this!"},
    {"TapOnObject_BR_3", "¿Qué clase de persona era el dueño anterior? Gustos muy extraños.",
     "What type of person was the previous owner? Very strange taste."},
    {"TapOnObject_BR_4", "Este material es muy bueno, solía ser mucho más caro.",
     "This material is so good, it used to be so much more expensive."},
    {"TapOnObject_BR_5", "Hace falta cambiar esto, ¡no demoremos mucho!",
     "This needs to change, sooner rather than later!"},
    {"TapOnObject_BR_6", "Eventualmente hay que limpiar un poco.",
     "Eventually, it'll need to be cleaned a little."},
    {"TapOnObject_AR_1", "Que bello y elegante. ¿También te gusto (user)?",
     "So beautiful and elegant. Do you like it as well (user)?"},
    {"TapOnObject_AR_2", "Esto sí que hizo la diferencia", "That really made the difference"},
    {"TapOnObject_AR_3", "Veamos, todo limpio.", "Let's have a look, nice and clean."},
    {"AboutRoom_1", "¿(user), Faltará mucho para terminar?",
     "(user) is there a lot left to finish?"},
    {"AboutRoom_2", "¡Hay mucho que hacer aun!", "There's still so much to do!"},
    {"AboutRoom_3", "No sé por qué, pero no quiero terminar de remodelar nunca.",
     "I don't know why, but I don't ever want to stop remodeling."},
    {"AboutRoom_4", "Y pensar que hace unos días este lugar era tan diferente",
     "I can't believe that a few days ago, this place was so different."},
    {"AboutRoom_5", "¿Te has dado cuenta de la buena acústica que hay aquí (user)?",
     "(user), Have you noticed the good acoustics here?"},
    {"AboutRoom_6", "No me canso de la maravillosa vista que hay a la ciudad",
     "I can't get tired of the amazing view of the city"},
    {"AboutRoom_7", "Ni frío ni caliente, la temperatura siempre está excelente.",
     "Not too hot, not too cold, the temperature is always great."},
    {"StartDay_1", "¡Buenos días (user)! ¿Qué sigue hoy?",
     "Good morning (user)! What's on for today?"},
    {"StartDay_2", "¡Hola! ¿Ya sabes que haremos hoy?", "Hey! Do you know what we're doing today?"},
    {"StartDay_3", "¡Qué tal! Tengo muchas ganas de trabajar",
     "How you doing? I really wanna work."},
    {"StartDay_4", "¡Buenos días (user)! Tengo muchas ideas para hoy",
     "Good morning (user)! I've go so many ideas for today"},
    {"StartDay_5", "¡Hola! ¿Cómo has estado?", "Hey! How've you been?"},
    {"StartDay_6", "¡Hey! ¡Me muero de la emoción por seguir trabajando!",
     "Hey! I'm dying to keep working!"},
    {"StartDay_7", "¡Buenos días (user)! No puedo creer que vamos a terminar pronto",
     "Good morning (user)! I can't believe we're gonna finish soon"},
    {"StartDay_8", "¡Hola! ¿Cómo estás hoy?", "Hey! How are you today?"},
    {"StartDay_9", "¡Que buen día hace! Tengo muchos planes",
     "It's such a nice day! I've got so many plans"},
};

// Compares the raw row lists by position rather than through a TextTable, so a moved row fails
// even when its key and text are intact. Reordering the tables means reordering the list above
// too.
TEST(NpcDialogs, LinesMatchByteForByteInTableOrder) {
  const TextList es = npcDialogRowsES();
  const TextList en = npcDialogRowsENG();
  // These two must stop the test on a mismatch, because the loop indexes both lists up to the size
  // of the expected one and would read past the end of a shorter table.
  ASSERT_EQ(es.size(), std::size(lines));
  ASSERT_EQ(en.size(), std::size(lines));
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    EXPECT_EQ(es[i].key, lines[i].key);
    EXPECT_EQ(en[i].key, lines[i].key);
    // The key is streamed so that a failure names the line and doesn't just show two differing
    // texts.
    EXPECT_EQ(es[i].text, lines[i].es) << lines[i].key;
    EXPECT_EQ(en[i].text, lines[i].en) << lines[i].key;
  }
}

// The parameter is the function that returns the rows, so one test body serves both languages and
// fetches the rows when it runs.
class NpcDialogTable : public ::testing::TestWithParam<TextList (*)()> {};

// Checks the families both ways. The loop proves that each number from 1 to a family's size has a
// row, and the total then proves that no row lies outside the families. A key is the prefix
// followed directly by the number, so the prefix has to bring its own underscore, as in
// "ReturnGame_W_" and "6".
TEST_P(NpcDialogTable, EveryFamilyNumberIsPresentAndNoOther) {
  // GetParam() yields the function, and the second pair of parentheses calls it.
  const TextTable table(GetParam()());
  std::size_t total = 0;
  for (const NpcDialogFamily& family : npcDialogFamilies) {
    const std::string prefix(family.prefix);
    for (int n = 1; n <= family.size; ++n) {
      EXPECT_TRUE(table.contains(prefix + std::to_string(n))) << prefix << n;
    }
    // The nearest wrong numbers have to miss. For "ReturnGame_L_" with 3 lines these are
    // "ReturnGame_L_0", "ReturnGame_L_4" and the zero-padded "ReturnGame_L_01".
    EXPECT_FALSE(table.contains(prefix + "0")) << prefix;
    EXPECT_FALSE(table.contains(prefix + std::to_string(family.size + 1))) << prefix;
    EXPECT_FALSE(table.contains(prefix + "01")) << prefix;
    total += static_cast<std::size_t>(family.size);
  }
  // With all family keys found, equal totals leave no room for a row of another name: 8 + 6 + 3 +
  // 8 + 6 + 3 + 7 + 9 = 50.
  EXPECT_EQ(total, table.size());
  // The fixed number catches what the sum can't: a line dropped from the table together with a
  // smaller family size.
  EXPECT_EQ(table.size(), 50u);
  // Families that share a start stay apart.
  for (const char* absent : {"ReturnGame_1", "TapOnObject_1", "ReturnGame_", "UserPhrase"}) {
    // The first two lack the W, L, BR or AR part and the last two lack a number, so a lookup that
    // matched by the start of a key would show up here.
    EXPECT_FALSE(table.contains(absent)) << absent;
  }
}

// Both languages are held to the same set of keys, so a translation that drops or doubles a
// placeholder fails.
TEST_P(NpcDialogTable, PlaceholdersStandInTheListedLinesOnceEach) {
  const std::set<std::string_view> userLines = {
      "UserPhrase_1",   "UserPhrase_3",   "UserPhrase_4",     "UserPhrase_8", "ReturnGame_W_2",
      "ReturnGame_W_5", "ReturnGame_L_3", "TapOnObject_AR_1", "AboutRoom_1",  "AboutRoom_5",
      "StartDay_1",     "StartDay_4",     "StartDay_7"};
  // Counts occurrences by searching again from one past the last hit. In "(npc) es genial" the hit
  // is at 0, the next search starts at 1 and finds nothing, so the count is 1. The sought text
  // must not be empty, since an empty one matches at every position.
  auto count = [](std::string_view text, std::string_view what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  for (const TextEntry& row : GetParam()()) {
    // Exactly 1 or 0 is demanded, so a second "(user)" in a listed line fails just like a first
    // one in an unlisted line.
    EXPECT_EQ(count(row.text, "(user)"), userLines.count(row.key) ? 1 : 0) << row.key;
    // The start of the key decides here, so a new AboutNPC_ line needs its "(npc)" without any
    // change to this check.
    EXPECT_EQ(count(row.text, "(npc)"), row.key.starts_with("AboutNPC_") ? 1 : 0) << row.key;
  }
}

// No name generator is given, so the instances are numbered in this order: 0 is Spanish and 1 is
// English.
INSTANTIATE_TEST_SUITE_P(Languages, NpcDialogTable,
                         ::testing::Values(npcDialogRowsES, npcDialogRowsENG));

// The stored text comes back with "(npc)" still in it, so putting in a name is left to the caller.
// A missing key would fail as well, because an empty optional equals no text.
TEST(NpcDialogs, LookupLeavesThePlaceholderUntouched) {
  EXPECT_EQ(TextTable(npcDialogRowsENG()).find("AboutNPC_1"), "I wonder what (npc)'s doing?");
}

}  // namespace
}  // namespace tables
