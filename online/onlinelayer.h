// The online layer's side of the application's online service: the HTTP context, the
// account, its dialog and the calls to the online service, made by this layer's classes.
#pragma once

class AOnlineService;

AOnlineService* onlineLayerService();
