// Korean interface texts.
#include "tables/gui_texts.h"
#include "tables/build_settings.h"

namespace tables {
namespace {

// Pairs 57 text keys with their Korean wording in one constant array, which guiTextRowsCOR hands
// out as a list. The keys match the German table in spelling and order, so a key added, dropped or
// respelled here puts the languages out of step. CORVALIN_SUPPORT_ADDRESS has to be a macro that
// expands to a string literal, because the sendMail row joins it to the Korean words at compile
// time.
constexpr TextEntry kRows[] = {
    {"jugar", "플레이"},
    {"vidasilimitadas", "무제한 생명"},
    {"masvidas", "생명 더 받기"},
    {"completo", "가득 참"},
    {"comprarvid", "생명 구매"},
    {"tiempovida", "다음 생명까지"},
    {"ajustes", "설정"},
    {"notificaciones", "알림"},
    {"nivel", "레벨"},
    {"objetivos", "목표"},
    {"comprar", "구매"},
    {"iniciar", "시작"},
    {"notif1", "생명이 가득 찼어요! 다시 와서 플레이하세요."},
    {"notif2", "Pomble이 기다리고 있어요!"},
    {"videoAd", "동영상 보기"},
    {"continue", "계속"},
    {"tutRoulette", "룰렛을 돌려 상품을 받으세요!"},
    {"tutPowerUps", "파워업으로 어려운 레벨을 깨세요!"},
    {"mundos", "Pomble 월드"},
    {"enviarVida", "생명 보내기"},
    {"askMail", "생명 요청하기"},
    {"nameMail", "이름"},
    {"sendMail", "받는 사람: " CORVALIN_SUPPORT_ADDRESS},
    {"exitApp", "게임을 종료할까요?"},
    {"inbox", "받은편지함"},
    {"globalLeader", "세계 순위표"},
    {"followus", "팔로우하기"},
    {"txtLevels", "레벨"},
    {"notifTexto", "다시 Corvalin을 플레이할 수 있어요!"},
    {"diasEvento", "이벤트 기간"},
    {"regresarMapa", "지도로 돌아가기"},
    {"abrirReg", "선물 열기"},
    {"recalamarReg", "선물 받기"},
    {"logro", "업적"},
    {"eventWin", "이벤트에서 이겼어요!"},
    {"eventReminder", "이벤트 종료까지 "},
    {"eventReminderDays", " 일"},
    {"miravideos", "동영상 보기"},
    {"vervideos", "동영상 보고 상품 받기"},
    {"social", "소셜"},
    {"notif24", "보고 싶어요! 다시 와서 플레이하세요."},
    {"notif48", "탑이 당신을 기다리고 있어요!"},
    {"notif144", "새로운 도전이 기다리고 있어요!"},
    {"notif288", "Pomble이 보고 싶어 해요! 곧 다시 와요."},
    {"notif432", "오랜만이에요! 무료 선물이 기다리고 있어요."},
    {"newYearNot", "Corvalin 팀이 새해 복 많이 받으시길 바랍니다!"},
    {"claimDLC", "보너스 받기"},
    {"textDLC", "보너스 레벨을 깨고 상품을 받으세요"},
    {"claimRward", "보상 받기"},
    {"textRward", "보상을 받았어요!"},
    {"unlimitedRward", "무제한 생명 보상!"},
    {"monedas", "코인"},
    {"days", "일"},
    {"colect", "모으기"},
    {"hereStars", "당신의 별이에요"},
    {"exchngStars", "별 교환"},
    {"noFill", "아직 가득 차지 않았어요"},
};

}  // namespace

// The array has static storage duration, so its rows stay valid after the return. No row count is
// written here, so adding a row needs no change in this function.
TextList guiTextRowsCOR() { return kRows; }

}  // namespace tables
