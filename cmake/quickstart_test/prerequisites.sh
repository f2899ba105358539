# As root (or with sudo): the compiler, CMake, Ninja and GoogleTest that the build needs, then
# what further tests use (they skip and say why where one is missing).
apt-get install -y g++ cmake ninja-build libgtest-dev libgmock-dev \
  clang pkgconf lintian git strace libxml2-dev libpng-dev chromium python3-ezdxf \
  librsvg2-dev python3-dev pybind11-dev python3-pytest python3-numpy libbenchmark-dev valgrind
