/*
 * Builds a Document window and passes its events on to the application object, or to nothing while
 * no application instance exists.
 */
#include "InfoWindow.h"

#include "FWApp.h"

InfoWindow::InfoWindow() : FWWindow(FWWindow::Document) {}

InfoWindow::~InfoWindow() = default;

FWEventHandler* InfoWindow::NextHandler(FWEvent&)
{
    return FWApp::HasInstance() ? FWApp::Instance() : nullptr;
}
