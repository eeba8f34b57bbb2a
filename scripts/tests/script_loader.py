"""Loads one of scripts/'s programs, which have no .py name, as a module its tests can call."""
import importlib.machinery
import os
import types

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def script_path(name):
    return os.path.join(SCRIPTS, name)


def load_script(name):
    path = script_path(name)
    loader = importlib.machinery.SourceFileLoader(name.replace("-", "_"), path)
    module = types.ModuleType(loader.name)
    module.__file__ = path
    loader.exec_module(module)
    return module
