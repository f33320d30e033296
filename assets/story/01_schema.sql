-- The story database's tables. Dialogue_Objectives is read by column position:
-- keep the column order.
CREATE TABLE NPC(npcID INTEGER PRIMARY KEY, name TEXT NOT NULL, unlock INTEGER NOT NULL, type_npc INTEGER NOT NULL);
CREATE TABLE Dialogue(dialogueID REAL NOT NULL, npcID INTEGER NOT NULL, objectiveID INTEGER NOT NULL,
                      actionID INTEGER NOT NULL, helperID INTEGER NOT NULL, animationID INTEGER NOT NULL);
CREATE TABLE Dialogue_Objectives(objectiveID INTEGER NOT NULL, targetType INTEGER NOT NULL, targetID INTEGER NOT NULL,
                                 roomID INTEGER NOT NULL, done INTEGER NOT NULL, continueNarrative INTEGER NOT NULL,
                                 coinType INTEGER NOT NULL, coinPrice INTEGER NOT NULL, boss INTEGER NOT NULL,
                                 actionType INTEGER NOT NULL, taskDay INTEGER NOT NULL);
CREATE TABLE Prop_Room(propID INTEGER NOT NULL, roomID INTEGER NOT NULL, spriteVersion INTEGER NOT NULL,
                       unlock INTEGER NOT NULL);
CREATE INDEX Dialogue_order ON Dialogue(dialogueID);
CREATE INDEX Objectives_day ON Dialogue_Objectives(taskDay, objectiveID);
-- The game's own table of payments written ahead of their preference changes. The
-- game makes it in a copy that lacks it; a copy of this template has it already and
-- opens without a write.
CREATE TABLE Pending_Payment(objectiveID INTEGER PRIMARY KEY, starsAfter INTEGER, dayAfter INTEGER,
                             positionAfter REAL, activeEntry TEXT, roomAfter INTEGER NOT NULL DEFAULT 0);
