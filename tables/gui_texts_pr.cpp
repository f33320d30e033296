// Portuguese interface texts. Built with the other tables, although the language
// choice only ever makes the Spanish or the English one current.
#include "tables/gui_texts.h"
#include "tables/build_settings.h"

namespace tables {
namespace {

// Provides 57 interface texts in Portuguese, each filed under a key shared with the other
// languages, and exposes them through guiTextRowsPR. The wording speaks to the player as "você",
// with forms such as "Volte" and "Assista", so new rows should not slip into "tu". The two
// reminder texts are halves of one sentence: "Faltam só ", a number such as 2, and " dias" give
// "Faltam só 2 dias", and their inner spaces keep the number apart from the words.
constexpr TextEntry kRows[] = {
    {"jugar", "Jogar"},
    {"vidasilimitadas", "Vidas ilimitadas"},
    {"masvidas", "Mais vidas"},
    {"completo", "Cheio"},
    {"comprarvid", "Comprar vidas"},
    {"tiempovida", "Próxima vida em"},
    {"ajustes", "Configurações"},
    {"notificaciones", "Notificações"},
    {"nivel", "Nível"},
    {"objetivos", "Objetivos"},
    {"comprar", "Comprar"},
    {"iniciar", "Começar"},
    {"notif1", "Suas vidas estão cheias!"},
    {"notif2", "Volte e continue jogando!"},
    {"videoAd", "Assista a um vídeo e ganhe uma recompensa"},
    {"continue", "Continuar"},
    {"tutRoulette", "Gire a roleta para ganhar prêmios"},
    {"tutPowerUps", "Use os poderes para passar de nível"},
    {"mundos", "Mundos do Pomble"},
    {"enviarVida", "Enviar vida"},
    {"askMail", "Precisa de ajuda? Escreva para nós"},
    {"nameMail", "Seu nome"},
    {"sendMail", "Enviar para " CORVALIN_SUPPORT_ADDRESS},
    {"exitApp", "Quer sair do jogo?"},
    {"inbox", "Caixa de entrada"},
    {"globalLeader", "Classificação mundial"},
    {"followus", "Siga-nos"},
    {"txtLevels", "Níveis"},
    {"notifTexto", "Você pode continuar jogando Corvalin!"},
    {"diasEvento", "Dias do evento"},
    {"regresarMapa", "Voltar ao mapa"},
    {"abrirReg", "Abrir presente"},
    {"recalamarReg", "Receber presente"},
    {"logro", "Conquista"},
    {"eventWin", "Você venceu o evento!"},
    {"eventReminder", "Faltam só "},
    {"eventReminderDays", " dias"},
    {"miravideos", "Assista a vídeos"},
    {"vervideos", "Assista a vídeos e ganhe prêmios"},
    {"social", "Social"},
    {"notif24", "Suas vidas estão cheias! Volte a jogar."},
    {"notif48", "Sentimos sua falta! Novos níveis esperam por você."},
    {"notif144", "Os voodies voltaram! Defenda a torre."},
    {"notif288", "Seus amigos estão na frente, volte logo!"},
    {"notif432", "Um presente espera por você, venha buscar!"},
    {"newYearNot", "A equipe de Corvalin deseja a você um feliz ano novo!"},
    {"claimDLC", "Receber os níveis extras"},
    {"textDLC", "Novos níveis extras disponíveis"},
    {"claimRward", "Receber recompensa"},
    {"textRward", "Uma recompensa espera por você"},
    {"unlimitedRward", "Vidas ilimitadas por um tempo"},
    {"monedas", "Moedas"},
    {"days", "dias"},
    {"colect", "Coletar"},
    {"hereStars", "Aqui estão suas estrelas"},
    {"exchngStars", "Troque suas estrelas"},
    {"noFill", "O pote ainda não está cheio"},
};

}  // namespace

// The array is built at compile time, so this call does no work beyond turning it into the return
// type. Accented letters take two bytes in UTF-8, so "Nível" has five letters but six bytes; a
// limit on text length should allow for that.
TextList guiTextRowsPR() { return kRows; }

}  // namespace tables
