// Italian interface texts. Built with the other tables, although the language
// choice only ever makes the Spanish or the English one current.
#include "tables/gui_texts.h"
#include "tables/build_settings.h"

namespace tables {
namespace {

// Stores 57 interface texts in Italian under the same keys, in the same order, as the other
// language tables, and returns them through guiTextRowsIT. Each row is a key followed by a text;
// both are plain strings, so swapping them would still compile and would leave the text filed
// under the wrong name. The reminder is split around a number: "Mancano solo ", then for example
// 4, then " giorni" reads "Mancano solo 4 giorni", which depends on the inner spaces being kept.
constexpr TextEntry kRows[] = {
    {"jugar", "Gioca"},
    {"vidasilimitadas", "Vite illimitate"},
    {"masvidas", "Più vite"},
    {"completo", "Pieno"},
    {"comprarvid", "Compra vite"},
    {"tiempovida", "Prossima vita tra"},
    {"ajustes", "Impostazioni"},
    {"notificaciones", "Notifiche"},
    {"nivel", "Livello"},
    {"objetivos", "Obiettivi"},
    {"comprar", "Compra"},
    {"iniciar", "Inizia"},
    {"notif1", "Le tue vite sono al completo!"},
    {"notif2", "Torna e continua a giocare!"},
    {"videoAd", "Guarda un video e ottieni un premio"},
    {"continue", "Continua"},
    {"tutRoulette", "Gira la ruota per vincere premi"},
    {"tutPowerUps", "Usa i potenziamenti per superare il livello"},
    {"mundos", "Mondi di Pomble"},
    {"enviarVida", "Invia una vita"},
    {"askMail", "Serve aiuto? Scrivici"},
    {"nameMail", "Il tuo nome"},
    {"sendMail", "Invia a " CORVALIN_SUPPORT_ADDRESS},
    {"exitApp", "Vuoi uscire dal gioco?"},
    {"inbox", "Posta in arrivo"},
    {"globalLeader", "Classifica mondiale"},
    {"followus", "Seguici"},
    {"txtLevels", "Livelli"},
    {"notifTexto", "Puoi continuare a giocare a Corvalin!"},
    {"diasEvento", "Giorni dell'evento"},
    {"regresarMapa", "Torna alla mappa"},
    {"abrirReg", "Apri il regalo"},
    {"recalamarReg", "Riscuoti il regalo"},
    {"logro", "Obiettivo"},
    {"eventWin", "Hai vinto l'evento!"},
    {"eventReminder", "Mancano solo "},
    {"eventReminderDays", " giorni"},
    {"miravideos", "Guarda i video"},
    {"vervideos", "Guarda i video e vinci premi"},
    {"social", "Social"},
    {"notif24", "Le tue vite sono al completo! Torna a giocare."},
    {"notif48", "Ci manchi! Nuovi livelli ti aspettano."},
    {"notif144", "I voodie sono tornati! Difendi la torre."},
    {"notif288", "I tuoi amici ti stanno superando, torna presto!"},
    {"notif432", "Un regalo ti aspetta, vieni a prenderlo!"},
    {"newYearNot", "Il team di Corvalin ti augura felice anno nuovo!"},
    {"claimDLC", "Riscuoti i livelli extra"},
    {"textDLC", "Nuovi livelli extra disponibili"},
    {"claimRward", "Riscuoti il premio"},
    {"textRward", "Un premio ti aspetta"},
    {"unlimitedRward", "Vite illimitate per un po'"},
    {"monedas", "Monete"},
    {"days", "giorni"},
    {"colect", "Raccogli"},
    {"hereStars", "Ecco le tue stelle"},
    {"exchngStars", "Scambia le tue stelle"},
    {"noFill", "Il barattolo non è ancora pieno"},
};

}  // namespace

// Returning the array by name passes on its full length, so a row added above is included without
// further edits. The strings are literals and the array is static, so callers may hold on to the
// text for as long as the program runs.
TextList guiTextRowsIT() { return kRows; }

}  // namespace tables
