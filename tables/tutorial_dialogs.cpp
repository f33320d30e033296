/*
 * Holds the tutorial's lines as two compile-time arrays, one per language, and hands each out as a
 * view that copies nothing. A caller can walk the rows or pass them to `TextTable`, which indexes
 * them by key. That index stores views of these literals rather than strings of its own, so the
 * arrays have to last as long as any table built over them, and static storage gives them that.
 * The two lists share no data: a key added, renamed or dropped in one has to be changed by hand in
 * the other, or a lookup in that language finds nothing.
 */
#include "tables/tutorial_dialogs.h"

namespace tables {

// Keys are a topic and a number, and lookups match them exactly, so "Freeze1" would not find
// "freeze1". The number does not always mean a sequence: "freeze2" continues "freeze1", while
// "select1" and "select2" say nearly the same thing, one for a stair and the other for a barrier.
// A repeated key does not stop a `TextTable` from being built: it logs an error and keeps the
// earlier row, so the later text would never be found.
TextList tutorialDialogRowsES() {
  // `static` is what keeps the returned view valid: a plain local array would be gone once the
  // function returns. `constexpr` has the rows built at compile time, so the first call does no
  // set-up and other static objects may call this while they are being initialised.
  static constexpr TextEntry rows[] = {
      {"select1", "Combina al menos tres bloques del mismo color para formar una escalera."},
      {"select2", "Combina al menos tres bloques del mismo color para formar una barrera."},
      {"drag1",
       "Arrastra la pantalla a la izquierda o a la derecha para navegar alrededor de la torre."},
      {"drain1", "Esto consumirá lentamente tu energia hasta agotarse."},
      {"coin1", "Al hacer escaleras más altas obtendrás mayor cantidad de monedas."},
      {"time1", "Cuidado te queda poco tiempo para llegar hasta la cima."},
      {"health1", "Cada invasor que alcance la cima bajara tu resistencia."},
      {"compass1", "El escudo al lado de la torre marca los personajes detrás de ella."},
      {"freeze1",
       "El poder “Congelar” te permitirá detener el giro de la torre por unos segundos."},
      {"freeze2", "Esto te permitirá hacer mejores combinaciones de bloques con tranquilidad."},
      {"reverse1", "El poder “Invertir” te permitirá invertir el giro natural de la torre."},
      {"reverse2", "La duración es indefinida y sin necesidad de gastar tu energia."},
      {"push1", "El poder “Empujar” te permite volver a meter bloques a la pared de la torre."},
      {"push2",
       "Combina tres bloques o más del mismo color para regresarlos a su estado original."},
      {"slow1",
       "El poder “Ralentizar” te permitirá reducir la velocidad del giro de la torre por unos segundos."},
      {"slow2", "Permitiéndote hacer mejores combinaciones de bloques con tranquilidad."},
      {"swap1", "El poder “Remplazar” te permitirá eliminar todos los bloques de un color."},
      {"swap2",
       "Selecciona un bloque, todos los bloques de la torre con ese color cambiaran a otro color."},
      {"chain1", "El poder “Encadenar” te permitirá hacer combinaciones de bloques diferentes."},
      {"chain2", "Combina bloques diferentes. con hasta cuatro cambios de color."},
      {"archer1",
       "Las Arqueras pueden saltar huecos de un bloque de ancho al mismo nivel de altura."},
      {"goblin1", "Los Duendes pueden saltar hasta dos bloques verticalmente y uno en horizontal."},
      {"fauno1", "Los Faunos son los más veloces, son muy útiles cuando te queda poco tiempo."},
      {"fauno2", "Recuerda que los Faunos son más veloces que el resto de invasores."},
      {"spider1", "Las Arañas usan su telaraña para construir puentes para otros personajes."},
      {"spider2", "A las Arañas necesitas darles al menos dos golpes antes de vencerlas."},
      {"nochar1", "Felicidades, para avanzar al siguiente nivel necesitas recuperar tus tropas."},
      {"nochar2",
       "Se regeneraran en unos minutos, ó usa el oro que recolectaste para acelerar el proceso."},
      {"map1", "Felicidades, conquistaste tu primera torre, esta es la ventana de victoria."},
      {"map2", "Presiona el botón de la casa para regresar al mapa."},
  };
  // The array turns into a span that takes its length from the type, 30 here, so a new row needs
  // no count changed elsewhere.
  return rows;
}

// Keeps the keys of the Spanish list in the same order, so row i is the same message in both: row
// 0 is "select1" and row 29 is "map2". Lookups by key do not depend on that order, but it makes a
// missing translation easy to spot.
TextList tutorialDialogRowsENG() {
  // The typographic quotes and apostrophes need no escaping, but in UTF-8 each takes three bytes,
  // so a view's size is not its number of characters.
  static constexpr TextEntry rows[] = {
      {"select1", "Combine at least three blocks of the same color to form a stair."},
      {"select2", "Combine at least three blocks of the same color to form a barrier."},
      {"drag1", "Drag the screen to the left or right to navigate through the tower."},
      {"drain1", "This will slowly deplete your energy."},
      {"coin1", "When building higher stairs, you’ll get a greater amount of coins."},
      {"time1", "Careful, you have little time to get to the top."},
      {"health1", "Each invader that reaches the top will lower your resistance."},
      {"compass1", "The shield next to the tower marks the characters behind it."},
      {"freeze1",
       "The power “Freeze” will allow you to stop the spin of the tower for some seconds."},
      {"freeze2", "This will allow you to make better block combinations at ease."},
      {"reverse1", "The power “Reverse” will allow you to change the natural spin of the tower."},
      {"reverse2", "The duration is undefined and without the need of spending your energy."},
      {"push1", "The power “Push” allows you to push back blocks to the tower’s wall."},
      {"push2",
       "Combine three blocks or more of the same color to take them to their original state."},
      {"slow1",
       "The power “Slowdown” will allow you to lower the spin tower’s speed for some seconds."},
      {"slow2", "Allowing you to make better combinations of blocks in tranquility."},
      {"swap1", "The power “Swap” allows you to eliminate all the blocks of one color."},
      {"swap2",
       "Select a block, all the blocks in the tower with that color will change to another color."},
      {"chain1", "The power “Chain” allows you to make different blocks combinations."},
      {"chain2", "Combine different blocks. With up to four color changes."},
      {"archer1", "Archers can jump gaps of one block wide with the same height level."},
      {"goblin1", "The Goblins can jump up to two vertical blocks and one horizontally."},
      {"fauno1", "The Pans are the fastest, very useful when there’s little time left."},
      {"fauno2", "Remember that the Pans are faster than the rest of the invaders."},
      {"spider1", "The Spiders use their spider web to build bridges for other characters."},
      {"spider2", "To the Spiders you need to hit them twice before beating them."},
      {"nochar1", "Congratulations, to advance to the next level you need to recover your troops."},
      {"nochar2",
       "They’ll be regenerated in some minutes, or use the gold you recollected to speed up the process."},
      {"map1", "Congratulations, you conquered your first tower, this is the victory window."},
      {"map2", "Press the home button to go back to the map."},
  };
  // Each call returns a view of the same array.
  return rows;
}

}  // namespace tables
