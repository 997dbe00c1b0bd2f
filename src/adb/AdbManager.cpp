#include "AdbManager.h"

// nothing opens address books yet, so there is nothing to close
void AdbManager::ReleaseAll()
{
}
