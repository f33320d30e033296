// Hindi interface texts.
#include "tables/gui_texts.h"
#include "tables/build_settings.h"

namespace tables {
namespace {

// Lists 57 text keys, each followed by its Hindi wording, and passes the list on through
// guiTextRowsHI. The player is addressed with the polite "आप", which new rows should keep. The
// text of eventReminderDays starts with a space so that a number can stand in front of it, as in
// "3 दिन शेष". In sendMail the address follows the words directly, so the space after the colon
// has to stay inside the first literal.
constexpr TextEntry kRows[] = {
    {"jugar", "खेलें"},
    {"vidasilimitadas", "असीमित जीवन"},
    {"masvidas", "और जीवन"},
    {"completo", "भरा हुआ"},
    {"comprarvid", "जीवन खरीदें"},
    {"tiempovida", "अगला जीवन"},
    {"ajustes", "सेटिंग्स"},
    {"notificaciones", "सूचनाएँ"},
    {"nivel", "स्तर"},
    {"objetivos", "लक्ष्य"},
    {"comprar", "खरीदें"},
    {"iniciar", "शुरू करें"},
    {"notif1", "आपके जीवन भर गए हैं! वापस आकर खेलें।"},
    {"notif2", "Pomble आपका इंतज़ार कर रहा है!"},
    {"videoAd", "वीडियो देखें"},
    {"continue", "जारी रखें"},
    {"tutRoulette", "इनाम जीतने के लिए चक्र घुमाएँ!"},
    {"tutPowerUps", "मुश्किल स्तर पार करने के लिए पावर-अप इस्तेमाल करें!"},
    {"mundos", "Pomble की दुनिया"},
    {"enviarVida", "जीवन भेजें"},
    {"askMail", "जीवन माँगें"},
    {"nameMail", "नाम"},
    {"sendMail", "इस पते पर भेजें: " CORVALIN_SUPPORT_ADDRESS},
    {"exitApp", "गेम से बाहर निकलें?"},
    {"inbox", "इनबॉक्स"},
    {"globalLeader", "विश्व रैंकिंग"},
    {"followus", "हमें फ़ॉलो करें"},
    {"txtLevels", "स्तर"},
    {"notifTexto", "आप फिर से Corvalin खेल सकते हैं!"},
    {"diasEvento", "इवेंट के दिन"},
    {"regresarMapa", "नक्शे पर लौटें"},
    {"abrirReg", "तोहफ़ा खोलें"},
    {"recalamarReg", "तोहफ़ा लें"},
    {"logro", "उपलब्धि"},
    {"eventWin", "आपने इवेंट जीत लिया!"},
    {"eventReminder", ""},
    {"eventReminderDays", " दिन शेष"},
    {"miravideos", "वीडियो देखें"},
    {"vervideos", "वीडियो देखें और इनाम जीतें"},
    {"social", "सोशल"},
    {"notif24", "हमें आपकी याद आ रही है! वापस आकर खेलें।"},
    {"notif48", "मीनार आपका इंतज़ार कर रही है!"},
    {"notif144", "नई चुनौतियाँ आपका इंतज़ार कर रही हैं!"},
    {"notif288", "Pomble को आपकी याद आ रही है! जल्दी लौटें।"},
    {"notif432", "बहुत दिन हो गए! मुफ़्त तोहफ़े आपका इंतज़ार कर रहे हैं।"},
    {"newYearNot", "Corvalin टीम की ओर से नए साल की शुभकामनाएँ!"},
    {"claimDLC", "बोनस लें"},
    {"textDLC", "इनाम जीतने के लिए बोनस स्तर पार करें"},
    {"claimRward", "इनाम लें"},
    {"textRward", "आपने एक इनाम कमाया!"},
    {"unlimitedRward", "असीमित जीवन का इनाम!"},
    {"monedas", "सिक्के"},
    {"days", "दिन"},
    {"colect", "इकट्ठा करें"},
    {"hereStars", "ये रहे आपके सितारे"},
    {"exchngStars", "सितारे बदलें"},
    {"noFill", "अभी भरा नहीं है"},
};

}  // namespace

// Gives out the rows in the order written above. Their texts hold several bytes per letter: in
// UTF-8 the text of days, "दिन", is three code points but nine bytes, so code that cuts or
// measures these strings must not count bytes as letters.
TextList guiTextRowsHI() { return kRows; }

}  // namespace tables
