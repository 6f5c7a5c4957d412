#ifndef QTLAYER_H
#define QTLAYER_H

// Our own thin layer over the system's media and movie services. The framework starts it
// once at start-up (whether it came up or not is not the framework's concern) and stops it
// at exit; the movie engines assume it is running whenever they are used.

// Brings up the media services and then the movie services on top of them. Answers true
// when both are up; when the movie services fail, the media services are taken down again
// and nothing is left running. A second start while running answers true and does nothing.
bool QTLayer_Start();

// True between a successful start and the next stop.
bool QTLayer_IsRunning();

// Takes down the movie services and then the media services. Does nothing when the layer is
// not running, so that the exit path may call it after a failed start.
void QTLayer_Stop();

#endif
