# Precompiled Qt and standard headers. Parsing these headers is most of the
# time a file of ours takes to compile, so each family of targets (the
# QtCore libraries, the windows, the tests without and with windows) shares
# one precompiled header, built once by a small anchor target and reused.
# A build can switch them off with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON.

set(TARVO_PCH_CORE
    <algorithm> <array> <functional> <memory> <optional> <span> <vector>
    <QByteArray> <QDateTime> <QFile> <QList> <QObject> <QString> <QStringList> <QTimer>)
set(TARVO_PCH_WIDGETS ${TARVO_PCH_CORE}
    <QAction> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox> <QHBoxLayout> <QLabel>
    <QLineEdit> <QPushButton> <QRadioButton> <QVBoxLayout> <QWidget>)
set(TARVO_PCH_TEST <QSignalSpy> <QTemporaryDir> <QTest>)

set(TARVO_PCH_DIR ${CMAKE_CURRENT_LIST_DIR})

# tarvo_pch_anchor(NAME LIBS... HEADERS...): a target that only builds the
# precompiled header NAME from HEADERS with the compile settings LIBS bring.
function(tarvo_pch_anchor name)
    cmake_parse_arguments(P "" "" "LIBS;HEADERS" ${ARGN})
    # Built only for a target that reuses it.
    add_library(${name} STATIC EXCLUDE_FROM_ALL ${TARVO_PCH_DIR}/pch_anchor.cpp)
    target_link_libraries(${name} PRIVATE ${P_LIBS})
    target_precompile_headers(${name} PRIVATE ${P_HEADERS})
endfunction()

tarvo_pch_anchor(tarvo_pch_core LIBS Qt6::Core HEADERS ${TARVO_PCH_CORE})
tarvo_pch_anchor(tarvo_pch_widgets LIBS Qt6::Widgets HEADERS ${TARVO_PCH_WIDGETS})

# QtTest defines the test's folders in every file it compiles, so each folder
# of tests builds its own: tarvo_pch_test_anchors(tarvo_pch_NAME) makes the
# families NAME_test and NAME_test_widgets.
function(tarvo_pch_test_anchors prefix)
    tarvo_pch_anchor(${prefix}_test LIBS Qt6::Core Qt6::Test HEADERS ${TARVO_PCH_CORE} ${TARVO_PCH_TEST})
    tarvo_pch_anchor(${prefix}_test_widgets LIBS Qt6::Widgets Qt6::Test
                     HEADERS ${TARVO_PCH_WIDGETS} ${TARVO_PCH_TEST})
endfunction()

# tarvo_use_pch(TARGET FAMILY): FAMILY is core, widgets, or one that
# tarvo_pch_test_anchors made in the target's folder.
function(tarvo_use_pch target family)
    target_precompile_headers(${target} REUSE_FROM tarvo_pch_${family})
endfunction()
