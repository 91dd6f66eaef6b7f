#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs the whole test suite,
# then builds again with AddressSanitizer and UndefinedBehaviorSanitizer and runs it again
# (the benchmarks, built and checked in the first build, are left out of the second).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
clang_format_files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench dtk-compat -name '*.cpp' -o -name '*.h')
echo "== clang-format check"
# shellcheck disable=SC2086
clang-format --dry-run --Werror $clang_format_files
echo "== folder dependencies check"
python3 scripts/check-folders.py

run_suite() {
    local build_dir=$1 build_type=$2
    shift 2
    echo "== configure and build $build_dir"
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DQUILLET_WERROR=ON "$@"
    cmake --build "$build_dir" -j "$jobs"
    if [ "$build_type" = Release ]; then
        # Every scene and component of the QML module, warnings as errors (resources/.qmllint.ini).
        echo "== qmllint"
        cmake --build "$build_dir" --target all_qmllint
    fi
    echo "== test $build_dir"
    scripts/test-session.sh ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs"
}

run_suite build/ci Release
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" \
LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tests/sanitizer/ubsan.supp" \
    run_suite build/asan Debug -DQUILLET_SANITIZE=ON -DQUILLET_BUILD_BENCHMARKS=OFF
