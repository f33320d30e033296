// The Spanish and English texts that other parts of the game rely on, byte for
// byte: blanks, accents and the support address included.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tables/build_settings.h"
#include "tables/gui_texts.h"
#include "tables/in_game_texts.h"

namespace tables {
namespace {

// One key with the text expected in each language. The views point at string literals, which live
// for the whole run, so nothing is copied.
struct GivenText {
  std::string_view key;
  std::string_view es;
  std::string_view en;
};

// Builds a lookup table per language and checks each given row in both. find() gives an optional,
// so a missing key shows up as a mismatch for that key, and the loop goes on to list the others.
// Rows that aren't in the given list go unchecked.
void expectTexts(TextList esRows, TextList enRows, std::span<const GivenText> given) {
  const TextTable es(esRows);
  const TextTable en(enRows);
  for (const GivenText& g : given) {
    EXPECT_EQ(es.find(g.key), g.es) << "ES \"" << g.key << "\"";
    EXPECT_EQ(en.find(g.key), g.en) << "ENG \"" << g.key << "\"";
  }
}

// Blanks are part of the expected value: "status" ends in one so that a number can follow it,
// giving "Nivel 5", while "Level" has none. The support address is joined to its neighbouring
// literals when the test is compiled, so these rows follow the build's setting without being
// edited.
constexpr GivenText inGameGiven[] = {
    // Texts that readers join with a number or a name.
    {"status", "Nivel ", "Level "},
    {"Level", "Nivel", "Level"},
    {"LeadLevel", "Nivel", "Level"},
    {"Day", "Día", "Day"},
    {"loyaltyDay", "Día", "Day"},
    {"loyaltyToday", "Hoy", "Today"},
    {"BuyText", "Comprar", "Buy"},
    {"Default_Username", "Amigo", "Friend"},
    // Task verbs
    {"Task_change", "Cambiar", "Change"},
    {"Task_put", "Colocar", "Put"},
    {"Task_take", "Tomar", "Take"},
    {"Task_stroke", "Acariciar", "Stroke"},
    {"Task_finish", "Terminar", "Finish"},
    {"Task_call", "Llamar", "Call"},
    {"Task_remove", "Quitar", "Remove"},
    {"Task_feed", "Alimentar", "Feed"},
    {"Task_bath", "Bañar", "Bath"},
    {"Task_fix", "Reparar", "Fix"},
    {"Task_clean", "Limpiar", "Clean"},
    {"Task_walk", "Caminar", "Walk"},
    {"Task_calm", "Calmar", "Calm"},
    {"Task_build", "Construir", "Build"},
    {"Task_donate", "Donar", "Donate"},
    {"Task_start", "Comenzar", "Start"},
    {"Task_see", "Ver", "See"},
    {"Task_recycle", "Reciclar", "Recycle"},
    {"Task_unlock", "Desbloquear", "Unlock"},
    {"Task_fill", "Llenar", "Fill"},
    // The HUD mascot speaks English in both tables.
    {"NPC_TXT_0", "Come on!", "Come on!"},
    {"NPC_TXT_1", "Congratulations!", "Congratulations!"},
    {"NPC_TXT_2", "ah ah!", "ah ah!"},
    {"NPC_TXT_3", "Yei!", "Yei!"},
    {"NPC_TXT_4", "Woo hoo!", "Woo hoo!"},
    {"NPC_TXT_5", "Well done!", "Well done!"},
    {"NPC_TXT_6", "Super!", "Super!"},
    {"NPC_TXT_7", "Amazing!", "Amazing!"},
    {"NPC_TXT_8", "Great!", "Great!"},
    {"NPC_TXT_9", "Cool!", "Cool!"},
    {"NPC_TXT_10", "Not bad!", "Not bad!"},
    {"NPC_TXT_11", "Let's go!", "Let's go!"},
    {"NPC_TXT_12", "UH OH!", "UH OH!"},
    {"NPC_TXT_13", "Oh noo!", "Oh noo!"},
    {"NPC_TXT_14", "Aww!", "Aww!"},
    // Texts naming the game, the mascot or an author; "reyes1" has two blanks.
    {"Achivement_23_t", "Bienvenido a Corvalin", "Welcome to Corvalin"},
    {"ShareC", "¡Juega conmigo Corvalin!", "Play Corvalin with me!"},
    {"newYearNot", "¡El equipo de Corvalin te desea un feliz año nuevo!",
     "The Corvalin team wishes you a happy new year!"},
    {"xmasNot", "¡Corvalin te desea felices fiestas!", "Corvalin wishes you Happy holidays!"},
    {"reyes1", "Melchor, Gaspar y Baltasar están  por llegar a Corvalin! No te los pierdas.",
     "There are special guests in Corvalin. Come and meet them!"},
    {"Achivement_28_t", "No tengas miedo, Pomble esta aqui", "Have no fear, Pomble is here"},
    {"Achivement_32_t", "Jugadores de Pomble trabajando", "Pomble players working"},
    {"Achivement_10_t", "Ostrevin estaría orgulloso", "Ostrevin would be proud"},
    // Help texts end with the build's support address.
    {"help_opt", "¿Necesitas ayuda? contactanos: " CORVALIN_SUPPORT_ADDRESS,
     "Need help? contact us: " CORVALIN_SUPPORT_ADDRESS},
    {"Suggestion",
     "¿Tienes algún problema mientras juegas?  o alguna sugerencia, contactarnos en: " CORVALIN_SUPPORT_ADDRESS,
     "Do you have problems with the game? or suggestion, contact us at: " CORVALIN_SUPPORT_ADDRESS},
};

// The reminder is split round a number: "Sólo quedan " and " días" give "Sólo quedan 3 días", and
// "Just " and " left" give "Just 3 left". Trimming either half would run the words into the
// number. The English "newYearNot" lacks the leading "The" of the in-game text, and the last test
// relies on that difference.
constexpr GivenText guiGiven[] = {
    {"comprar", "Comprar", "Buy"},
    {"eventReminder", "Sólo quedan ", "Just "},
    {"eventReminderDays", " días", " left"},
    {"mundos", "Mundos", "Pomble Worlds"},
    {"notifTexto", "¡Ya puedes seguir jugando Corvalin!", "You can continue playing Corvalin!"},
    {"newYearNot", "¡El equipo de Corvalin te desea un feliz año nuevo!",
     "Corvalin team wishes you a happy new year!"},
    {"sendMail", "Enviar a " CORVALIN_SUPPORT_ADDRESS, "Send to " CORVALIN_SUPPORT_ADDRESS},
};

// The Spanish rows go first; swapping the two arguments would compare each language with the
// other's texts.
TEST(GivenTexts, InGameTextsMatchByteForByte) {
  expectTexts(inGameTextRowsES(), inGameTextRowsENG(), inGameGiven);
}

TEST(GivenTexts, InterfaceTextsMatchByteForByte) {
  expectTexts(guiTextRowsES(), guiTextRowsENG(), guiGiven);
}

// "comprar" carries no blank of its own, unlike "status", so the code that adds the count has to
// supply it. A blank added to the table would put two before the number.
TEST(GivenTexts, BuyButtonsAppendTheirCount) {
  const TextTable es(guiTextRowsES());
  const TextTable en(guiTextRowsENG());
  EXPECT_EQ(std::string(*es.find("comprar")) + " 3", "Comprar 3");
  EXPECT_EQ(std::string(*en.find("comprar")) + " 1", "Buy 1");
}

// Keys standing in both table kinds keep their own texts.
TEST(GivenTexts, InterfaceTableIsSeparateFromInGameTable) {
  // Both tables are Spanish, so a difference between them comes from the table kind and not from
  // the language.
  const TextTable guiEs(guiTextRowsES());
  const TextTable inGameEs(inGameTextRowsES());
  // A key absent from the interface rows gives nullopt; the lookup neither falls back to the
  // in-game rows nor returns an empty text.
  EXPECT_EQ(guiEs.find("pause"), std::nullopt);
  // The same key differs by one leading blank: the interface text stands alone, and the in-game
  // one can follow a number directly.
  EXPECT_EQ(guiEs.find("days"), "días");
  EXPECT_EQ(inGameEs.find("days"), " días");
  // Two missing keys would compare equal and fail here, so this also shows that at least one table
  // has the key. The temporary tables last until the comparison is done.
  EXPECT_NE(TextTable(guiTextRowsENG()).find("newYearNot"),
            TextTable(inGameTextRowsENG()).find("newYearNot"));
}

}  // namespace
}  // namespace tables
