// German interface texts.
#include "tables/gui_texts.h"
#include "tables/build_settings.h"

namespace tables {
namespace {

// Maps 57 text keys to German wording and gives the result out through guiTextRowsDE. The keys are
// not German and must stay as spelled, oddities such as recalamarReg and claimRward included,
// since the other language tables use the same ones. Two keys may share a text, as nivel and
// txtLevels do with "Level", but no key occurs twice. The eventReminder text ends with a space and
// eventReminderDays begins with one, so that a number fits between them: with 3 they read "Nur
// noch 3 Tage übrig".
constexpr TextEntry kRows[] = {
    {"jugar", "Spielen"},
    {"vidasilimitadas", "Unbegrenzte Leben"},
    {"masvidas", "Mehr Leben"},
    {"completo", "Voll"},
    {"comprarvid", "Leben kaufen"},
    {"tiempovida", "Nächstes Leben in"},
    {"ajustes", "Einstellungen"},
    {"notificaciones", "Benachrichtigungen"},
    {"nivel", "Level"},
    {"objetivos", "Ziele"},
    {"comprar", "Kaufen"},
    {"iniciar", "Starten"},
    {"notif1", "Deine Leben sind voll! Komm zurück und spiel."},
    {"notif2", "Pomble wartet auf dich!"},
    {"videoAd", "Video ansehen"},
    {"continue", "Weiter"},
    {"tutRoulette", "Dreh am Glücksrad und gewinne Preise!"},
    {"tutPowerUps", "Mit Power-ups schaffst du schwere Level!"},
    {"mundos", "Pomble-Welten"},
    {"enviarVida", "Leben senden"},
    {"askMail", "Um Leben bitten"},
    {"nameMail", "Name"},
    {"sendMail", "Senden an " CORVALIN_SUPPORT_ADDRESS},
    {"exitApp", "Spiel beenden?"},
    {"inbox", "Posteingang"},
    {"globalLeader", "Weltrangliste"},
    {"followus", "Folge uns"},
    {"txtLevels", "Level"},
    {"notifTexto", "Du kannst weiter Corvalin spielen!"},
    {"diasEvento", "Eventtage"},
    {"regresarMapa", "Zurück zur Karte"},
    {"abrirReg", "Geschenk öffnen"},
    {"recalamarReg", "Geschenk abholen"},
    {"logro", "Erfolg"},
    {"eventWin", "Du hast das Event gewonnen!"},
    {"eventReminder", "Nur noch "},
    {"eventReminderDays", " Tage übrig"},
    {"miravideos", "Videos ansehen"},
    {"vervideos", "Sieh Videos und gewinne"},
    {"social", "Soziales"},
    {"notif24", "Wir vermissen dich! Komm zurück und spiel."},
    {"notif48", "Der Turm wartet auf dich!"},
    {"notif144", "Neue Herausforderungen warten auf dich!"},
    {"notif288", "Pomble vermisst dich! Komm bald wieder."},
    {"notif432", "Lange nicht gesehen! Gratis-Geschenke warten auf dich."},
    {"newYearNot", "Das Corvalin-Team wünscht dir ein frohes neues Jahr!"},
    {"claimDLC", "Bonus abholen"},
    {"textDLC", "Schaffe die Bonuslevel und gewinne Preise"},
    {"claimRward", "Belohnung abholen"},
    {"textRward", "Du hast eine Belohnung verdient!"},
    {"unlimitedRward", "Unbegrenzte Leben als Belohnung!"},
    {"monedas", "Münzen"},
    {"days", "Tage"},
    {"colect", "Einsammeln"},
    {"hereStars", "Hier sind deine Sterne"},
    {"exchngStars", "Sterne eintauschen"},
    {"noFill", "Noch nicht voll"},
};

}  // namespace

// This function is the only way to the rows from outside, because kRows sits in an unnamed
// namespace. That is also why each language can call its array kRows without a clash when the
// tables are linked together.
TextList guiTextRowsDE() { return kRows; }

}  // namespace tables
