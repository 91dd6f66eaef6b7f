// Keeps the QML module "Quillet" in the program: the registration generated for quillet_core
// sits in a static library, and without a reference the linker drops it, and with it the
// QML_ELEMENT types that "import Quillet" must find.

#include <QCoreApplication>

void qml_register_types_Quillet();

namespace {

void keepQuilletModule()
{
    volatile auto registration = &qml_register_types_Quillet;
    Q_UNUSED(registration);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(keepQuilletModule)
