/*
 * Registers this folder's six component types one by one; a component class added to the folder
 * needs its include and its own RegisterType line here.
 */
#include "persistence/PersistenceTypes.h"

#include "persistence/AccountRow.h"
#include "persistence/CloudStatusText.h"
#include "persistence/DataManager.h"
#include "persistence/GPGSManager.h"
#include "persistence/LeaderboardButton.h"
#include "persistence/SaveAndLoad.h"

namespace qv {

void RegisterPersistenceTypes() {
    RegisterType<DataManager>();
    RegisterType<SaveAndLoad>();
    RegisterType<GPGSManager>();
    RegisterType<LeaderboardButton>();
    RegisterType<CloudStatusText>();
    RegisterType<AccountRow>();
}

}  // namespace qv
