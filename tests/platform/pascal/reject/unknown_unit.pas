program Probe;

uses
  SysUtils, NoSuchUnit;

begin
  Print('x');
end.
