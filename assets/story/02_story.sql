-- The home's story: four days in the flat. Texts are in CSV/Dialogues*; a
-- line that unlocks an objective names its object in the green colour tag.
BEGIN;
-- Speakers, numbered as the home reads them: 1 Redazerer (the main character;
-- any number but 2 to 6 is her), 2 Zazor, 3 Revera, 4 Dizaro, 5 Vozov, 6 Ravav
-- (the cat, type 1). Visitors are not unlocked.
INSERT INTO NPC VALUES (1, 'Redazerer', 1, 0), (2, 'Zazor', 1, 0), (3, 'Revera', 1, 0), (4, 'Dizaro', 0, 0),
                       (5, 'Vozov', 0, 0), (6, 'Ravav', 1, 1);

-- dialogueID, npcID, objectiveID, actionID, helperID, animationID. A story action's
-- helper carries two numbers, thousands and the rest (a prop or a character).
-- A line whose text names another after an at-sign is answered by it once its
-- task is paid: 1.6 and 1.7 (Revera on the phone), 3.3 (the new sofa). Those
-- answer lines are not on the story's path.
INSERT INTO Dialogue VALUES
  (1, 1, 0, 2, 3001, 0), (1.5, 1, 1, 0, 0, 1), (1.6, 3, 0, 10, 1, 0), (1.7, 1, 0, 10, 0, 0), (2, 3, 0, 4, 0, 0),
  (2.2, 3, 2, 1, 13, 0), (2.5, 1, 0, 5, 0, 2), (3, 3, 0, 2, 3001, 0), (3.2, 3, 3, 9, 0, 1), (3.3, 1, 0, 0, 0, 1),
  (4, 1, 0, 2, 1002, 3), (4.2, 4, 4, 3, 0, 0), (4.5, 1, 0, 10, 2, 0), (5, 1, 0, 12, 3, 0), (5.2, 1, 5, 0, 0, 1),
  (6, 3, 0, 8, 1001, 0), (6.2, 6, 6, 0, 0, 0), (7, 1, 0, 8, 2001, 0), (7.2, 1, 7, 14, 0, 0), (7.4, 3, 8, 0, 0, 1),
  (8, 1, 0, 13, 1000, 0), (8.2, 1, 9, 11, 251, 0), (8.4, 3, 10, 0, 0, 0), (9, 4, 0, 4, 0, 0), (9.2, 4, 11, 0, 0, 0),
  (9.4, 3, 12, 0, 0, 0), (9.6, 4, 0, 6, 0, 0), (10, 1, 13, 0, 0, 1),
  (11, 3, 0, 11, 3, 0), (11.1, 4, 0, 10, 3, 0), (11.2, 3, 14, 10, 0, 1), (12, 4, 0, 0, 0, 0), (12.2, 4, 15, 0, 0, 0),
  (12.4, 5, 16, 0, 0, 0), (13, 1, 17, 0, 0, 0), (13.2, 4, 18, 0, 0, 0), (13.4, 4, 19, 0, 0, 0), (13.6, 4, 20, 0, 0, 0),
  (14, 1, 21, 0, 0, 1),
  (15, 3, 0, 7, 0, 0), (15.2, 3, 22, 0, 0, 0), (15.4, 1, 23, 2, 2124, 0), (15.6, 3, 24, 0, 0, 0),
  (16, 1, 25, 2, 4003, 0), (16.2, 3, 26, 11, 48, 0), (16.4, 5, 27, 0, 0, 0), (16.6, 5, 28, 0, 0, 0),
  (16.8, 1, 29, 0, 0, 0), (17, 1, 30, 0, 0, 1), (18, 3, 0, 13, 2000, 2);

-- objectiveID, targetType, targetID, roomID, done, continueNarrative, coinType, coinPrice, boss, actionType, taskDay.
-- A character's task names the character by the speakers' numbers.
INSERT INTO Dialogue_Objectives VALUES
  (1, 1, 3, 1, 0, 1, 0, 0, 1, 6, 1),
  (2, 1, 0, 1, 0, 0, 0, 1, 1, 11, 1),
  (3, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1),
  (4, 1, 5, 1, 0, 0, 0, 1, 1, 10, 1),
  (5, 3, 0, 1, 0, 1, 0, 0, 1, 5, 1),
  (6, 1, 6, 1, 0, 1, 0, 1, 1, 8, 2),
  (7, 1, 0, 1, 0, 0, 0, 1, 1, 2, 2),
  (8, 1, 6, 1, 0, 1, 0, 1, 1, 9, 2),
  (9, 1, 0, 1, 0, 0, 0, 1, 1, 12, 2),
  (10, 4, 1, 1, 0, 0, 0, 1, 1, 17, 2),
  (11, 1, 5, 1, 0, 0, 0, 1, 1, 7, 2),
  (12, 1, 6, 1, 0, 0, 0, 1, 1, 13, 2),
  (13, 3, 0, 1, 0, 1, 0, 0, 1, 5, 2),
  (14, 8, 2, 1, 0, 1, 0, 1, 1, 23, 3),
  (15, 1, 5, 2, 0, 0, 0, 1, 1, 14, 3),
  (16, 1, 3, 2, 0, 0, 0, 1, 1, 15, 3),
  (17, 1, 0, 2, 0, 0, 0, 1, 1, 18, 3),
  (18, 1, 5, 2, 0, 0, 0, 1, 1, 19, 3),
  (19, 1, 5, 2, 0, 0, 0, 1, 1, 20, 3),
  (20, 1, 5, 2, 0, 0, 0, 1, 1, 21, 3),
  (21, 3, 0, 2, 0, 1, 0, 0, 1, 5, 3),
  (22, 1, 1, 2, 0, 0, 0, 1, 1, 22, 4),
  (23, 1, 0, 2, 0, 0, 0, 1, 1, 24, 4),
  (24, 1, 1, 2, 0, 0, 0, 1, 1, 25, 4),
  (25, 1, 0, 2, 0, 0, 0, 1, 1, 26, 4),
  (26, 1, 6, 2, 0, 0, 0, 1, 1, 4, 4),
  (27, 1, 5, 2, 0, 0, 0, 1, 1, 3, 4),
  (28, 1, 5, 2, 0, 0, 0, 1, 1, 16, 4),
  (29, 1, 0, 2, 0, 0, 0, 1, 1, 16, 4),
  (30, 3, 0, 2, 0, 1, 0, 0, 1, 5, 4);

-- propID, roomID, spriteVersion, unlock: the living room (1) and the kitchen (2).
INSERT INTO Prop_Room VALUES
  (1, 1, 0, 1), (2, 1, 0, 1), (3, 1, 0, 1), (4, 1, 0, 1), (5, 1, 0, 1), (6, 1, 0, 0),
  (7, 2, 0, 0), (8, 2, 0, 0), (9, 2, 0, 0), (10, 2, 0, 0);
-- The rest of the open rooms start worn and free to change: the living room's
-- armchair and game table, the hall's carpet and donation box, the bathroom's
-- sink, bath and plant, and the walls and floors; the kitchen's floor waits locked.
INSERT INTO Prop_Room VALUES (124, 1, 0, 1), (77, 1, 0, 1);
INSERT INTO Prop_Room VALUES (48, 1, 0, 1), (84, 1, 0, 1);
INSERT INTO Prop_Room VALUES (251, 1, 0, 1), (57, 1, 0, 1), (13, 1, 0, 1);
INSERT INTO Prop_Room VALUES (301, 1, 0, 1), (302, 1, 0, 1), (303, 1, 0, 1), (304, 2, 0, 0);
-- The painting course gives way to an evening at the game table with Revera
-- and Vozov, which the days had no task for.
UPDATE Dialogue_Objectives SET targetID = 5, actionType = 17 WHERE objectiveID = 29;
-- The prop tasks aim at the props their lines name: the living room's floor,
-- sofa, lamp, bookshelf and window; the kitchen's cupboard, table and stove,
-- the hall's donation box and the bathroom's sink; on the last day the rug,
-- the armchair, the plant and the table the aquarium stands on.
UPDATE Dialogue_Objectives SET targetType = 2, targetID = 301 WHERE objectiveID = 2;
UPDATE Dialogue_Objectives SET targetType = 2, targetID = 1 WHERE objectiveID = 3;
UPDATE Dialogue_Objectives SET targetType = 2, targetID = 2 WHERE objectiveID = 4;
UPDATE Dialogue_Objectives SET targetType = 2, targetID = 4 WHERE objectiveID = 7;
UPDATE Dialogue_Objectives SET targetType = 2, targetID = 6 WHERE objectiveID = 11;
UPDATE Dialogue_Objectives SET targetType = 2, targetID = 9 WHERE objectiveID = 15;
UPDATE Dialogue_Objectives SET targetType = 2, targetID = 84 WHERE objectiveID = 16;
UPDATE Dialogue_Objectives SET targetType = 2, targetID = 10 WHERE objectiveID = 17;
UPDATE Dialogue_Objectives SET targetType = 2, targetID = 8 WHERE objectiveID = 18;
UPDATE Dialogue_Objectives SET targetType = 2, targetID = 251 WHERE objectiveID = 19;
UPDATE Dialogue_Objectives SET targetType = 2, targetID = 9 WHERE objectiveID = 20;
UPDATE Dialogue_Objectives SET targetType = 2, targetID = 5 WHERE objectiveID = 22;
UPDATE Dialogue_Objectives SET targetType = 2, targetID = 124 WHERE objectiveID = 23;
UPDATE Dialogue_Objectives SET targetType = 2, targetID = 13 WHERE objectiveID = 24;
UPDATE Dialogue_Objectives SET targetType = 2, targetID = 3 WHERE objectiveID = 25;
COMMIT;
