// The application's access to the online-service account and its connection test, given
// by the online layer over the account object and the service requests.
#pragma once

// Installs the online layer's access for the application's navigation services.
void installNetAccess();
