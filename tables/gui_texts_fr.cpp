// French interface texts. Built with the other tables, although the language
// choice only ever makes the Spanish or the English one current.
#include "tables/gui_texts.h"
#include "tables/build_settings.h"

namespace tables {
namespace {

// Keeps the French wording of 57 interface texts as key and text pairs, with guiTextRowsFR as the
// single way to read them. The player is addressed with the informal "tu", and a space stands
// before each exclamation and question mark, as French typography asks; new rows should keep to
// both. The spaces at the end of eventReminder and the start of eventReminderDays are part of the
// texts: with 5 between them they read "Plus que 5 jours", and trimming them would glue the number
// to the words.
constexpr TextEntry kRows[] = {
    {"jugar", "Jouer"},
    {"vidasilimitadas", "Vies illimitées"},
    {"masvidas", "Plus de vies"},
    {"completo", "Plein"},
    {"comprarvid", "Acheter des vies"},
    {"tiempovida", "Prochaine vie dans"},
    {"ajustes", "Paramètres"},
    {"notificaciones", "Notifications"},
    {"nivel", "Niveau"},
    {"objetivos", "Objectifs"},
    {"comprar", "Acheter"},
    {"iniciar", "Commencer"},
    {"notif1", "Tes vies sont pleines !"},
    {"notif2", "Reviens et continue à jouer !"},
    {"videoAd", "Regarde une vidéo et gagne une récompense"},
    {"continue", "Continuer"},
    {"tutRoulette", "Fais tourner la roulette pour gagner des prix"},
    {"tutPowerUps", "Utilise des bonus pour réussir le niveau"},
    {"mundos", "Mondes de Pomble"},
    {"enviarVida", "Envoyer une vie"},
    {"askMail", "Besoin d'aide ? Écris-nous"},
    {"nameMail", "Ton nom"},
    {"sendMail", "Envoyer à " CORVALIN_SUPPORT_ADDRESS},
    {"exitApp", "Veux-tu quitter le jeu ?"},
    {"inbox", "Boîte de réception"},
    {"globalLeader", "Classement mondial"},
    {"followus", "Suis-nous"},
    {"txtLevels", "Niveaux"},
    {"notifTexto", "Tu peux continuer à jouer à Corvalin !"},
    {"diasEvento", "Jours d'événement"},
    {"regresarMapa", "Retour à la carte"},
    {"abrirReg", "Ouvrir le cadeau"},
    {"recalamarReg", "Récupérer le cadeau"},
    {"logro", "Succès"},
    {"eventWin", "Tu as gagné l'événement !"},
    {"eventReminder", "Plus que "},
    {"eventReminderDays", " jours"},
    {"miravideos", "Regarde des vidéos"},
    {"vervideos", "Regarde des vidéos et gagne des prix"},
    {"social", "Social"},
    {"notif24", "Tes vies sont pleines ! Reviens jouer."},
    {"notif48", "Tu nous manques ! De nouveaux niveaux t'attendent."},
    {"notif144", "Les voodies sont de retour ! Défends la tour."},
    {"notif288", "Tes amis prennent de l'avance, reviens vite !"},
    {"notif432", "Un cadeau t'attend, viens le récupérer !"},
    {"newYearNot", "L'équipe de Corvalin te souhaite une bonne année !"},
    {"claimDLC", "Récupérer les niveaux bonus"},
    {"textDLC", "De nouveaux niveaux bonus sont disponibles"},
    {"claimRward", "Récupérer la récompense"},
    {"textRward", "Une récompense t'attend"},
    {"unlimitedRward", "Vies illimitées pendant un moment"},
    {"monedas", "Pièces"},
    {"days", "jours"},
    {"colect", "Récupérer"},
    {"hereStars", "Voici tes étoiles"},
    {"exchngStars", "Échange tes étoiles"},
    {"noFill", "Le bocal n'est pas encore plein"},
};

}  // namespace

// The rows are constant expressions, so the table is complete before any start-up code runs and
// can be asked for while other globals are still being set up. Calling this repeatedly gives the
// same rows in the same order, as nothing can change them.
TextList guiTextRowsFR() { return kRows; }

}  // namespace tables
