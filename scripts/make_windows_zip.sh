#!/usr/bin/env bash
echo zip todo
