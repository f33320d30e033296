// Russian interface texts. Built with the other tables, although the language
// choice only ever makes the Spanish or the English one current.
#include "tables/gui_texts.h"
#include "tables/build_settings.h"

namespace tables {
namespace {

// Sets out the Russian wording of 57 interface texts beside their keys and releases it through
// guiTextRowsRU. The player is addressed with the informal "ты", which new rows should follow.
// Russian nouns change form with the number before them, and the abbreviation " дн." in
// eventReminderDays avoids that: "Осталось всего 2 дн." and "Осталось всего 5 дн." both read
// correctly. The separate days text is the full word "дней", so the two rows are not
// interchangeable.
constexpr TextEntry kRows[] = {
    {"jugar", "Играть"},
    {"vidasilimitadas", "Бесконечные жизни"},
    {"masvidas", "Больше жизней"},
    {"completo", "Полно"},
    {"comprarvid", "Купить жизни"},
    {"tiempovida", "Следующая жизнь через"},
    {"ajustes", "Настройки"},
    {"notificaciones", "Уведомления"},
    {"nivel", "Уровень"},
    {"objetivos", "Цели"},
    {"comprar", "Купить"},
    {"iniciar", "Начать"},
    {"notif1", "Твои жизни восстановлены!"},
    {"notif2", "Возвращайся и продолжай играть!"},
    {"videoAd", "Посмотри видео и получи награду"},
    {"continue", "Продолжить"},
    {"tutRoulette", "Крути рулетку и выигрывай призы"},
    {"tutPowerUps", "Используй бонусы, чтобы пройти уровень"},
    {"mundos", "Миры Pomble"},
    {"enviarVida", "Отправить жизнь"},
    {"askMail", "Нужна помощь? Напиши нам"},
    {"nameMail", "Твоё имя"},
    {"sendMail", "Отправить на " CORVALIN_SUPPORT_ADDRESS},
    {"exitApp", "Ты хочешь выйти из игры?"},
    {"inbox", "Входящие"},
    {"globalLeader", "Мировой рейтинг"},
    {"followus", "Подпишись на нас"},
    {"txtLevels", "Уровни"},
    {"notifTexto", "Ты можешь продолжить играть в Corvalin!"},
    {"diasEvento", "Дни события"},
    {"regresarMapa", "Вернуться на карту"},
    {"abrirReg", "Открыть подарок"},
    {"recalamarReg", "Забрать подарок"},
    {"logro", "Достижение"},
    {"eventWin", "Ты победил в событии!"},
    {"eventReminder", "Осталось всего "},
    {"eventReminderDays", " дн."},
    {"miravideos", "Смотри видео"},
    {"vervideos", "Смотри видео и выигрывай призы"},
    {"social", "Сообщество"},
    {"notif24", "Твои жизни восстановлены! Возвращайся в игру."},
    {"notif48", "Мы скучаем! Тебя ждут новые уровни."},
    {"notif144", "Вуди вернулись! Защити башню."},
    {"notif288", "Друзья тебя обгоняют, возвращайся!"},
    {"notif432", "Тебя ждёт подарок, заходи и забери его!"},
    {"newYearNot", "Команда Corvalin поздравляет тебя с Новым годом!"},
    {"claimDLC", "Забрать дополнительные уровни"},
    {"textDLC", "Доступны новые дополнительные уровни"},
    {"claimRward", "Забрать награду"},
    {"textRward", "Тебя ждёт награда"},
    {"unlimitedRward", "Бесконечные жизни на время"},
    {"monedas", "Монеты"},
    {"days", "дней"},
    {"colect", "Собрать"},
    {"hereStars", "Здесь хранятся твои звёзды"},
    {"exchngStars", "Обменяй свои звёзды"},
    {"noFill", "Банка ещё не заполнена"},
};

}  // namespace

// The returned rows come from static storage and stay valid for the whole run. Cyrillic letters
// take two bytes each in UTF-8, so "Купить" is six letters but twelve bytes, and buffers sized
// from the Portuguese or Italian texts may be too short.
TextList guiTextRowsRU() { return kRows; }

}  // namespace tables
