// The listing-report objects of the lister client, as the driver holds them.
#pragma once

// Deletes the lister connection, then the lister process (the exit routine).
void stopLister();
