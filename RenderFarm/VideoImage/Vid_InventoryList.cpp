/*
 * Keeps the engine factories in one owning list and lets callers use them by index. The indexed
 * calls go through Vid_GetInventory, whose range check is what turns a bad index into 0, false or
 * null. Registration order matters twice: searches run from index 0, and the "last" functions take
 * whatever was registered last as the fallback.
 */
#include "Vid_InventoryList.h"

#include "Vid_Engine_Inventory.h"
#include "Vid_Engine_InventoryIFF.h"
#include "Vid_Engine_InventoryIMG.h"
#include "Vid_Engine_InventoryQTV.h"

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<Vid_Engine_Inventory>>& Inventories()
{
    // Built on the first call, so the list exists whenever a registration arrives, whatever the
    // order of static initialisation.
    static std::vector<std::unique_ptr<Vid_Engine_Inventory>> inventories;
    return inventories;
}

} // namespace

void Vid_RegisterInventory(Vid_Engine_Inventory* inventory)
{
    Inventories().emplace_back(inventory);
}

int32_t Vid_InventoryCount()
{
    return static_cast<int32_t>(Inventories().size());
}

void Vid_ClearInventories()
{
    Inventories().clear();
}

Vid_Engine_Inventory* Vid_GetInventory(int32_t index)
{
    if (index < 0 || index >= Vid_InventoryCount())
        return nullptr;
    return Inventories()[static_cast<size_t>(index)].get();
}

uint32_t Vid_InventoryOutputType(int32_t index)
{
    Vid_Engine_Inventory* inventory = Vid_GetInventory(index);
    return inventory ? inventory->GetOutputType() : 0;
}

bool Vid_InventoryAcceptsType(int32_t index, uint32_t fileType)
{
    Vid_Engine_Inventory* inventory = Vid_GetInventory(index);
    return inventory && inventory->AcceptsType(fileType);
}

bool Vid_InventoryCanRead(int32_t index, const Quarrix::FS_Locator& file)
{
    Vid_Engine_Inventory* inventory = Vid_GetInventory(index);
    return inventory && inventory->CanRead(file);
}

Vid_Engine* Vid_InventoryCreateEngine(int32_t index, const Quarrix::FS_Locator& file,
                                      int32_t mode)
{
    Vid_Engine_Inventory* inventory = Vid_GetInventory(index);
    return inventory ? inventory->CreateEngine(file, mode) : nullptr;
}

bool Vid_LastInventoryCanRead(const Quarrix::FS_Locator& file)
{
    // An empty list gives index -1, which the range check rejects, so the answer is false.
    return Vid_InventoryCanRead(Vid_InventoryCount() - 1, file);
}

Vid_Engine* Vid_LastInventoryCreateEngine(const Quarrix::FS_Locator& file, int32_t mode)
{
    return Vid_InventoryCreateEngine(Vid_InventoryCount() - 1, file, mode);
}

void Vid_RegisterStandardInventories()
{
    // Any inventory already registered makes this do nothing, which prevents duplicates on a
    // second call.
    if (Vid_InventoryCount() > 0)
        return;
    Vid_RegisterInventory(new Vid_Engine_InventoryIMG);
    Vid_RegisterInventory(new Vid_Engine_InventoryIFF);
    // Must stay last: a kind added after it would become the fallback instead.
    Vid_RegisterInventory(new Vid_Engine_InventoryQTV);
}
