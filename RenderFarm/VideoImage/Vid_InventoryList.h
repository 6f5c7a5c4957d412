#ifndef VID_INVENTORYLIST_H
#define VID_INVENTORYLIST_H

#include <cstdint>

class Vid_Engine;
class Vid_Engine_Inventory;

namespace Quarrix {
class FS_Locator;
}

// The module's engine kinds in the order of registration: the program registers the suite's
// images, then IFF, then movies, so the last kind is the movie engine that reads whatever
// the others cannot and writes whatever type none of them claims. Filled at start-up before
// any worker thread runs.

// Takes the inventory over.
void Vid_RegisterInventory(Vid_Engine_Inventory* inventory);
int32_t Vid_InventoryCount();
// Deletes every inventory: the program's exit.
void Vid_ClearInventories();

// By index; an index outside the list gives 0, false or null.
Vid_Engine_Inventory* Vid_GetInventory(int32_t index);
uint32_t Vid_InventoryOutputType(int32_t index);
bool Vid_InventoryAcceptsType(int32_t index, uint32_t fileType);
bool Vid_InventoryCanRead(int32_t index, const Quarrix::FS_Locator& file);
Vid_Engine* Vid_InventoryCreateEngine(int32_t index, const Quarrix::FS_Locator& file,
                                      int32_t mode);
// The same of the last inventory: false or null when the list is empty.
bool Vid_LastInventoryCanRead(const Quarrix::FS_Locator& file);
Vid_Engine* Vid_LastInventoryCreateEngine(const Quarrix::FS_Locator& file, int32_t mode);

// The engine kinds of the render master, in their order: images, IFF, movies. Once only.
void Vid_RegisterStandardInventories();

#endif
