# Precompiled Qt and standard headers. Parsing these headers is most of the
# time a file of ours takes to compile, so each family of targets (without
# and with windows) shares one precompiled header, built once by a small
# anchor target and reused.
# A build can switch them off with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON.

set(TARVO_PCH_CORE
    <algorithm> <array> <functional> <memory> <optional> <span> <vector>
    <QByteArray> <QDateTime> <QFile> <QList> <QObject> <QString> <QStringList> <QTimer>)
set(TARVO_PCH_WIDGETS ${TARVO_PCH_CORE}
    <QAction> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox> <QHBoxLayout> <QLabel>
    <QLineEdit> <QPushButton> <QRadioButton> <QVBoxLayout> <QWidget>)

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

# tarvo_use_pch(TARGET FAMILY): FAMILY is core or widgets. Tests use them
# too; QtTest's own headers stay out, since they change with the folder of
# the test and the Qt modules it links, which would make one header per test.
function(tarvo_use_pch target family)
    target_precompile_headers(${target} REUSE_FROM tarvo_pch_${family})
endfunction()

# A test's moc output is included by its own source, so the file that
# collects a target's moc output is empty: loading the large header image
# for it would take longer than compiling it.
function(tarvo_skip_pch_for_moc target)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
                                TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
