// The level tutorial avatar's texts.
#include "tables/tutorial_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tables {
namespace {

// One expected text in both languages under its shared key. The list of these is the reference for
// tutorialDialogRowsES and tutorialDialogRowsENG, so a change to a shipped text has to be made
// here as well. The views refer to string literals and need no owner.
struct AvatarText {
  std::string_view key;
  std::string_view es;
  std::string_view en;
};

// Curly quotes and apostrophes, missing accents and typos are part of the texts.
constexpr AvatarText texts[] = {
    {"select1", "Combina al menos tres bloques del mismo color para formar una escalera.",
     "Combine at least three blocks of the same color to form a stair."},
    {"select2", "Combina al menos tres bloques del mismo color para formar una barrera.",
     "Combine at least three blocks of the same color to form a barrier."},
    {"drag1",
     "Arrastra la pantalla a la izquierda o a la derecha para navegar alrededor de la torre.",
     "Drag the screen to the left or right to navigate through the tower."},
    {"drain1", "Esto consumirá lentamente tu energia hasta agotarse.",
     "This will slowly deplete your energy."},
    {"coin1", "Al hacer escaleras más altas obtendrás mayor cantidad de monedas.",
     "When building higher stairs, you’ll get a greater amount of coins."},
    {"time1", "Cuidado te queda poco tiempo para llegar hasta la cima.",
     "Careful, you have little time to get to the top."},
    {"health1", "Cada invasor que alcance la cima bajara tu resistencia.",
     "Each invader that reaches the top will lower your resistance."},
    {"compass1", "El escudo al lado de la torre marca los personajes detrás de ella.",
     "The shield next to the tower marks the characters behind it."},
    {"freeze1", "El poder “Congelar” te permitirá detener el giro de la torre por unos segundos.",
     "The power “Freeze” will allow you to stop the spin of the tower for some seconds."},
    {"freeze2", "Esto te permitirá hacer mejores combinaciones de bloques con tranquilidad.",
     "This will allow you to make better block combinations at ease."},
    {"reverse1", "El poder “Invertir” te permitirá invertir el giro natural de la torre.",
     "The power “Reverse” will allow you to change the natural spin of the tower."},
    {"reverse2", "La duración es indefinida y sin necesidad de gastar tu energia.",
     "The duration is undefined and without the need of spending your energy."},
    {"push1", "El poder “Empujar” te permite volver a meter bloques a la pared de la torre.",
     "The power “Push” allows you to push back blocks to the tower’s wall."},
    {"push2", "Combina tres bloques o más del mismo color para regresarlos a su estado original.",
     "Combine three blocks or more of the same color to take them to their original state."},
    {"slow1",
     "El poder “Ralentizar” te permitirá reducir la velocidad del giro de la torre por unos segundos.",
     "The power “Slowdown” will allow you to lower the spin tower’s speed for some seconds."},
    {"slow2", "Permitiéndote hacer mejores combinaciones de bloques con tranquilidad.",
     "Allowing you to make better combinations of blocks in tranquility."},
    {"swap1", "El poder “Remplazar” te permitirá eliminar todos los bloques de un color.",
     "The power “Swap” allows you to eliminate all the blocks of one color."},
    {"swap2",
     "Selecciona un bloque, todos los bloques de la torre con ese color cambiaran a otro color.",
     "Select a block, all the blocks in the tower with that color will change to another color."},
    {"chain1", "El poder “Encadenar” te permitirá hacer combinaciones de bloques diferentes.",
     "The power “Chain” allows you to make different blocks combinations."},
    {"chain2", "Combina bloques diferentes. con hasta cuatro cambios de color.",
     "Combine different blocks. With up to four color changes."},
    {"archer1", "Las Arqueras pueden saltar huecos de un bloque de ancho al mismo nivel de altura.",
     "Archers can jump gaps of one block wide with the same height level."},
    {"goblin1", "Los Duendes pueden saltar hasta dos bloques verticalmente y uno en horizontal.",
     "The Goblins can jump up to two vertical blocks and one horizontally."},
    {"fauno1", "Los Faunos son los más veloces, son muy útiles cuando te queda poco tiempo.",
     "The Pans are the fastest, very useful when there’s little time left."},
    {"fauno2", "Recuerda que los Faunos son más veloces que el resto de invasores.",
     "Remember that the Pans are faster than the rest of the invaders."},
    {"spider1", "Las Arañas usan su telaraña para construir puentes para otros personajes.",
     "The Spiders use their spider web to build bridges for other characters."},
    {"spider2", "A las Arañas necesitas darles al menos dos golpes antes de vencerlas.",
     "To the Spiders you need to hit them twice before beating them."},
    {"nochar1", "Felicidades, para avanzar al siguiente nivel necesitas recuperar tus tropas.",
     "Congratulations, to advance to the next level you need to recover your troops."},
    {"nochar2",
     "Se regeneraran en unos minutos, ó usa el oro que recolectaste para acelerar el proceso.",
     "They’ll be regenerated in some minutes, or use the gold you recollected to speed up the process."},
    {"map1", "Felicidades, conquistaste tu primera torre, esta es la ventana de victoria.",
     "Congratulations, you conquered your first tower, this is the victory window."},
    {"map2", "Presiona el botón de la casa para regresar al mapa.",
     "Press the home button to go back to the map."},
};

// Looks the texts up by key through TextTable, so the order of the rows is not checked and rows
// may be moved freely. Bytes are compared as they are: in UTF-8 the curly apostrophe in "you’ll"
// takes three bytes and a straight one takes one, so swapping them fails.
TEST(TutorialDialogs, TextsMatchByteForByte) {
  const TextTable es(tutorialDialogRowsES());
  const TextTable en(tutorialDialogRowsENG());
  // The sizes close the gap that the loop leaves. The loop proves that the 30 listed keys are
  // there, and an equal count then means that the table holds no others. A mismatch needn't stop
  // the test, because lookups by key can't run past the end of a shorter table.
  EXPECT_EQ(es.size(), std::size(texts));
  EXPECT_EQ(en.size(), std::size(texts));
  for (const AvatarText& t : texts) {
    // find gives an optional, and an empty one equals no text, so a missing key fails here just
    // like a wrong text. The streamed key tells which entry it was.
    EXPECT_EQ(es.find(t.key), t.es) << t.key;
    EXPECT_EQ(en.find(t.key), t.en) << t.key;
  }
}

// The avatar forms its keys: a power's name with "1" or "2", and fixed keys.
TEST(TutorialDialogs, HoldEveryKeyTheAvatarAsksFor) {
  // Both languages are asked for the same keys, so a text added to one table alone leaves the
  // other without an answer.
  const TextTable es(tutorialDialogRowsES());
  const TextTable en(tutorialDialogRowsENG());
  // The 18 fixed keys. Some stand alone, such as "drag1", and some come in pairs, such as "map1"
  // and "map2", so they can't be built by one pattern like the powers below.
  std::vector<std::string> asked = {"select1", "select2",  "drag1",   "drain1",  "coin1",  "time1",
                                    "health1", "compass1", "archer1", "goblin1", "fauno1", "fauno2",
                                    "spider1", "spider2",  "nochar1", "nochar2", "map1",   "map2"};
  // Each of the six powers has two texts, which adds 12 keys: "freeze" gives "freeze1" and
  // "freeze2". A new power needs both texts in both tables and its name in this list.
  for (const char* power : {"freeze", "reverse", "push", "slow", "swap", "chain"}) {
    asked.push_back(std::string(power) + "1");
    asked.push_back(std::string(power) + "2");
  }
  // Checks the list of questions before the tables: 18 + 6 * 2 = 30. That is also the number of
  // texts listed above, so together with the size check there no text is left that isn't asked
  // for.
  ASSERT_EQ(asked.size(), 30u);
  for (const std::string& key : asked) {
    // Presence is all that matters here, since the wording is compared in the test above.
    EXPECT_TRUE(es.contains(key)) << key;
    EXPECT_TRUE(en.contains(key)) << key;
  }
  // The pairs end at 2, so a third number has to miss. The capital letter in the next line has to
  // miss too, which means that a power's name must be given in lower case when the key is built.
  EXPECT_EQ(es.find("freeze3"), std::nullopt);
  EXPECT_EQ(en.find("Freeze1"), std::nullopt);
}

}  // namespace
}  // namespace tables
