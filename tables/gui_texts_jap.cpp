// Japanese interface texts.
#include "tables/gui_texts.h"
#include "tables/build_settings.h"

namespace tables {
namespace {

// Supplies the Japanese wording for 57 text keys, with guiTextRowsJAP as its only exit. The texts
// differ but the keys do not: videoAd and miravideos both read "動画を見る", yet each needs its own row
// because they are separate keys. For sendMail, neighbouring literals are merged by the compiler,
// so the address must come from a macro and not from a variable.
constexpr TextEntry kRows[] = {
    {"jugar", "プレイ"},
    {"vidasilimitadas", "ライフ無制限"},
    {"masvidas", "ライフを増やす"},
    {"completo", "満タン"},
    {"comprarvid", "ライフを買う"},
    {"tiempovida", "次のライフまで"},
    {"ajustes", "設定"},
    {"notificaciones", "通知"},
    {"nivel", "レベル"},
    {"objetivos", "目標"},
    {"comprar", "購入"},
    {"iniciar", "スタート"},
    {"notif1", "ライフが満タンになったよ！また遊びに来てね。"},
    {"notif2", "Pombleが待っているよ！"},
    {"videoAd", "動画を見る"},
    {"continue", "続ける"},
    {"tutRoulette", "ルーレットを回して賞品を当てよう！"},
    {"tutPowerUps", "パワーアップで難しいレベルを突破しよう！"},
    {"mundos", "Pombleワールド"},
    {"enviarVida", "ライフを送る"},
    {"askMail", "ライフをお願いする"},
    {"nameMail", "名前"},
    {"sendMail", "送信先：" CORVALIN_SUPPORT_ADDRESS},
    {"exitApp", "ゲームを終了しますか？"},
    {"inbox", "受信箱"},
    {"globalLeader", "世界ランキング"},
    {"followus", "フォローしてね"},
    {"txtLevels", "レベル"},
    {"notifTexto", "またCorvalinで遊べるよ！"},
    {"diasEvento", "イベント日数"},
    {"regresarMapa", "マップに戻る"},
    {"abrirReg", "ギフトを開ける"},
    {"recalamarReg", "ギフトを受け取る"},
    {"logro", "実績"},
    {"eventWin", "イベントに勝利した！"},
    {"eventReminder", "あと "},
    {"eventReminderDays", " 日"},
    {"miravideos", "動画を見る"},
    {"vervideos", "動画を見て賞品をゲット"},
    {"social", "ソーシャル"},
    {"notif24", "さみしいよ！また遊びに来てね。"},
    {"notif48", "タワーがあなたを待っています！"},
    {"notif144", "新しいチャレンジが待っています！"},
    {"notif288", "Pombleがさみしがっているよ！また来てね。"},
    {"notif432", "お久しぶり！無料ギフトが待っています。"},
    {"newYearNot", "Corvalinチームより、新年あけましておめでとうございます！"},
    {"claimDLC", "ボーナスを受け取る"},
    {"textDLC", "ボーナスレベルをクリアして賞品をゲット"},
    {"claimRward", "ごほうびを受け取る"},
    {"textRward", "ごほうびを手に入れた！"},
    {"unlimitedRward", "ライフ無制限のごほうび！"},
    {"monedas", "コイン"},
    {"days", "日"},
    {"colect", "集める"},
    {"hereStars", "あなたの星です"},
    {"exchngStars", "星を交換"},
    {"noFill", "まだいっぱいではありません"},
};

}  // namespace

// The rows last for the whole run and cannot be modified through kRows. In UTF-8 a text such as
// "設定" takes six bytes for two characters, which matters when lengths are measured.
TextList guiTextRowsJAP() { return kRows; }

}  // namespace tables
